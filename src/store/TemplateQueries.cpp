#include "store/TemplateQueries.h"

#include "store/Database.h"

#include <cmath>

namespace qw::store {
namespace {

int integer(const Statement& st, const char* column) { return int(std::lround(st.real(column))); }

PageTemplate pageTemplateOf(const Statement& st) {
    PageTemplate t;
    t.Vorlage = st.text("Vorlage");
    t.Prolog = st.text("Prolog");
    t.Breite = integer(st, "Breite");
    t.Hoehe = integer(st, "Hoehe");
    t.BoxBreite = integer(st, "BoxBreite");
    t.BoxHoehe = integer(st, "BoxHoehe");
    t.Zeile1Y = integer(st, "Zeile1Y");
    t.Stil_Zeichen = st.text("Stil_Zeichen");
    t.Stil_Linie_durchgehend = st.text("Stil_Linie_durchgehend");
    t.Stil_Linie_gestrichelt = st.text("Stil_Linie_gestrichelt");
    return t;
}

} // namespace

Result<std::optional<PageTemplate>> readPageTemplate(Database& db, const QString& key) {
    using R = Result<std::optional<PageTemplate>>;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM Vorlagen WHERE Vorlage = ?1 ORDER BY Vorlage"));
    st.bind(1, key);
    if (!st.step()) {
        if (!st.succeeded()) return R::failure(st.error());
        return std::optional<PageTemplate>();
    }
    return std::optional<PageTemplate>(pageTemplateOf(st));
}

Result<std::optional<PageTemplate>> readPageTemplateFromFile(const QString& dataFile, const QString& key) {
    using R = Result<std::optional<PageTemplate>>;
    auto db = Database::open(dataFile, Database::Mode::ReadOnly);
    if (!db.ok()) return R::failure(db.error());
    return readPageTemplate(*db.value(), key);
}

Result<std::optional<PreviewTemplate>> readPreviewTemplate(Database& db, const QString& key) {
    using R = Result<std::optional<PreviewTemplate>>;
    Statement st = db.prepare(QStringLiteral("SELECT * FROM Vorlagen WHERE Vorlage = ?1 ORDER BY Vorlage"));
    st.bind(1, key);
    std::optional<PreviewTemplate> row;
    while (st.step()) {
        PreviewTemplate t;
        t.Prolog = st.text("Prolog");
        t.Breite = float(st.real("Breite"));
        t.Hoehe = float(st.real("Hoehe"));
        t.BoxBreite = float(st.real("BoxBreite"));
        t.BoxHoehe = float(st.real("BoxHoehe"));
        t.Zeile1Y = st.real("Zeile1Y");
        t.Stil_Zeichen = st.text("Stil_Zeichen");
        t.Stil_Linie_gestrichelt = st.text("Stil_Linie_gestrichelt");
        t.Stil_Linie_durchgehend = st.text("Stil_Linie_durchgehend");
        row = std::move(t);
    }
    if (!st.succeeded()) return R::failure(st.error());
    return row;
}

Result<QString> readTemplateProlog(Database& db, const QString& key) {
    Statement st = db.prepare(QStringLiteral("SELECT Prolog FROM Vorlagen WHERE Vorlage = :vorlage"));
    if (!st.prepared() && st.error().contains(QStringLiteral("no such table"))) return QString();
    st.bind(":vorlage", key);
    if (st.step()) return st.text("Prolog");
    if (!st.succeeded()) return Result<QString>::failure(st.error());
    return QString();
}

Result<std::optional<TemplateBox>> readTemplateBox(Database& db, const QString& key) {
    using R = Result<std::optional<TemplateBox>>;
    Statement q = db.prepare(QStringLiteral("SELECT * FROM Vorlagen WHERE Vorlage = :vorlage ORDER BY Vorlage"));
    q.bind(":vorlage", key);
    std::optional<TemplateBox> row;
    if (q.step())
        row = TemplateBox{q.text("Vorlage"), q.real("BoxBreite"), q.real("BoxHoehe"), q.real("Zeile1Y"), pageTemplateOf(q)};
    if (!q.succeeded()) return R::failure(q.error());
    return row;
}

} // namespace qw::store
