#pragma once

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QString>

namespace qw::store { class Database; class Statement; }

namespace qw::datagen {

// One Kuerzel row read into a definition, every field from its column.
NodeKuerzel readDefinition(store::Statement& row);

// Every definition of system 1 of a data file, keyed as the engine looks
// them up. For the data tools and tests; the program's own load is the
// store's.
Result<CharacterDefinitionCache> loadDefinitions(store::Database& data);
// The same from a data file, opened read-only.
Result<CharacterDefinitionCache> loadDefinitionsFromFile(const QString& dataFile);

} // namespace qw::datagen
