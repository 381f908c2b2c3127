#pragma once

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace qw::store {
class Database;
}

namespace qw::datagen {

// The character definitions of table Kuerzel (all systems), converted by
// the loader's rules; a row that cannot be converted is listed in problems.
CharacterDefinitionCache readCharacterDefinitions(store::Database& db, QStringList& problems);

// Fills table WBInhalt of the data file with the precomputed entry of every
// abbreviation row (system 1) of the main dictionary, drawn with the data
// file's own character definitions. Without definitions or rows it leaves
// the table empty. A code that cannot be drawn cleanly fails the build and
// is named. filled receives the number of entries written.
Status fillPrecomputedOutlines(const QString& dataFile, const QString& mainDictionary, int* filled = nullptr);

// Every WBInhalt entry of an open data file that does not read back as an
// outline with readable paths and split variants.
QStringList checkPrecomputedOutlines(store::Database& db);

} // namespace qw::datagen
