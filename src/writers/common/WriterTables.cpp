#include "writers/common/WriterTables.h"

#include "store/Database.h"

#include <cmath>

namespace qw::writers {
namespace {

int integer(const store::Statement& st, const char* column) { return int(std::lround(st.real(column))); }

bool truth(const store::Statement& st, const char* column) { return st.int64(column) != 0; }

} // namespace

Result<std::optional<PageTemplate>> readPageTemplate(store::Database& db, const QString& key) {
    using R = Result<std::optional<PageTemplate>>;
    store::Statement st = db.prepare(QStringLiteral("SELECT * FROM Vorlagen WHERE Vorlage = ?1 ORDER BY Vorlage"));
    st.bind(1, key);
    if (!st.step()) {
        if (!st.succeeded()) return R::failure(st.error());
        return std::optional<PageTemplate>();
    }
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
    return std::optional<PageTemplate>(std::move(t));
}

Result<std::vector<TSVGStenoListeEintrag>> readStenoListeRows(store::Database& db, const QString& sql) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    std::vector<TSVGStenoListeEintrag> rows;
    store::Statement st = db.prepare(sql);
    while (st.step()) {
        TSVGStenoListeEintrag e;
        e.lfd_Nr = st.int64("lfd_Nr");
        e.StenoKey = st.text("StenoKey");
        e.Anzahl = int(st.int64("Anzahl"));
        e.WortID = int(st.int64("WortID"));
        e.NeueID = int(st.int64("NeueID"));
        e.PdfID = int(st.int64("PdfID"));
        e.Breite = int(st.int64("Breite"));
        e.BreiteN = float(st.real("BreiteN"));
        e.BreiteW = float(st.real("BreiteW"));
        e.Grundlinie = truth(st, "Grundlinie");
        e.Hilfslinie = truth(st, "Hilfslinie");
        e.OhneLinie = truth(st, "OhneLinie");
        e.Strichstaerke = float(st.real("Strichstaerke"));
        e.Kurve = st.text("Kurve");
        e.KurvePDF = st.text("KurvePDF");
        rows.push_back(std::move(e));
    }
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

Result<std::vector<TSVGStenoListeEintrag>> readStenoListe(store::Database& db) {
    return readStenoListeRows(db, QStringLiteral("SELECT * FROM StenoListe ORDER BY NeueID"));
}

SvgStenoListe svgStenoListeOf(const std::vector<TSVGStenoListeEintrag>& rows) {
    SvgStenoListe map;
    for (const auto& r : rows) map.insert(r.StenoKey, r);
    return map;
}

} // namespace qw::writers

namespace qw::writers {

Result<std::optional<PageTemplate>> readPageTemplateFromFile(const QString& dataFile, const QString& key) {
    using R = Result<std::optional<PageTemplate>>;
    auto db = store::Database::open(dataFile, store::Database::Mode::ReadOnly);
    if (!db.ok()) return R::failure(db.error());
    return readPageTemplate(*db.value(), key);
}

} // namespace qw::writers
