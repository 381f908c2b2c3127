#include "DefinitionRows.h"

#include "common/Constants.h"
#include "common/Numbers.h"
#include "engine/CharacterData.h"
#include "store/Database.h"

namespace qw::datagen {

NodeKuerzel readDefinition(store::Statement& st) {
    NodeKuerzel d;
    for (const engine::DefinitionField& f : engine::definitionFields()) {
        switch (f.kind) {
        case engine::DefinitionField::Kind::Text: d.*f.text = st.text(f.name); break;
        case engine::DefinitionField::Kind::Float: d.*f.real = num::parseFloat(st.text(f.name)).value_or(0); break;
        case engine::DefinitionField::Kind::Whole: d.*f.whole = qint32(st.int64(f.name)); break;
        case engine::DefinitionField::Kind::Truth: d.*f.truth = st.int64(f.name) != 0; break;
        }
    }
    return d;
}

Result<CharacterDefinitionCache> loadDefinitions(store::Database& data) {
    CharacterDefinitionCache cache;
    store::Statement st = data.prepare(QStringLiteral("SELECT * FROM Kuerzel WHERE lfd_Nr_System = ?1"));
    st.bind(1, StenoSystemNr);
    while (st.step()) {
        const QString key = characterKey(st.text("Textteil"), StenoSystemNr);
        if (!cache.contains(key)) cache.insert(key, std::make_shared<const NodeKuerzel>(readDefinition(st)));
    }
    if (!st.succeeded()) return Result<CharacterDefinitionCache>::failure(st.error());
    return cache;
}

Result<CharacterDefinitionCache> loadDefinitionsFromFile(const QString& dataFile) {
    auto db = store::Database::open(dataFile, store::Database::Mode::ReadOnly);
    if (!db.ok()) return Result<CharacterDefinitionCache>::failure(db.error());
    return loadDefinitions(*db.value());
}

} // namespace qw::datagen
