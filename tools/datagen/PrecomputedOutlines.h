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
// hand-written abbreviation row (system 1) of the main dictionary, drawn with the data
// file's own character definitions. Without definitions or rows it leaves
// the table empty. A code that cannot be drawn cleanly fails the build and
// is named. filled receives the number of entries written.
Status fillPrecomputedOutlines(const QString& dataFile, const QString& mainDictionary, int* filled = nullptr);

// Every WBInhalt entry of an open data file that does not read back as an
// outline with readable paths and split variants.
QStringList checkPrecomputedOutlines(store::Database& db);

// Builds the outline of every abbreviation row (system 1) of the main
// dictionary with the data file's character definitions, on all cores; the
// rows that do not parse or draw cleanly (at most 20 named, then a count).
// checked receives the number of codes built.
QStringList checkDictionaryCodesDraw(const QString& dataFile, const QString& mainDictionary, qint64* checked = nullptr);

} // namespace qw::datagen
