#include "support/FixtureCharacterSet.h"

#include "common/Constants.h"
#include "engine/CharacterData.h"
#include "store/Database.h"

#include <charconv>

namespace qw::test {
namespace {

QString floatText(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

} // namespace

Status writeKuerzelRows(store::Database& db, const FixtureDefinitions& definitions, int system) {
    using engine::DefinitionField;
    QStringList columns{QStringLiteral("Textteil"), QStringLiteral("lfd_Nr_System")};
    QStringList params{QStringLiteral("?1"), QStringLiteral("?2")};
    const auto& fields = engine::definitionFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        columns << QLatin1String(fields[i].name);
        params << QStringLiteral("?%1").arg(i + 3);
    }
    store::Statement st = db.prepare(QStringLiteral("INSERT INTO Kuerzel (%1) VALUES (%2)")
                                         .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (const auto& [name, def] : definitions) {
        st.reset();
        st.bind(1, name).bind(2, system);
        for (size_t i = 0; i < fields.size(); ++i) {
            const int at = int(i) + 3;
            const DefinitionField& f = fields[i];
            switch (f.kind) {
            case DefinitionField::Kind::Text: st.bind(at, def.*(f.text)); break;
            case DefinitionField::Kind::Float: st.bind(at, floatText(def.*(f.real))); break;
            case DefinitionField::Kind::Whole: st.bind(at, qint64(def.*(f.whole))); break;
            case DefinitionField::Kind::Truth: st.bind(at, qint64(def.*(f.truth) ? DbTrue : DbFalse)); break;
            }
        }
        if (!st.run()) return Status::failure(st.error());
    }
    return success();
}

} // namespace qw::test
