#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace qw::store { class Database; }

namespace qw::datagen {

struct SignRow;

// Writes one Kuerzel row per sign source below data/signs (system 1).
Status fillCharacterDefinitions(store::Database& db, const QString& sourceDir, QStringList& sources);

// Writes the rows "Tabelle_001" to "Tabelle_003" of Vorlagen from
// data/replacements.
Status fillReplacementTables(store::Database& db, const QString& sourceDir, QStringList& sources);

// The character set and the replacement tables of the data file.
Status fillCharsetData(store::Database& db, const QString& sourceDir, QStringList& sources);

// The note of the rows the rule writer generated.
inline const QString GeneratedNote = QStringLiteral("generiert");

// Writes the seed main dictionary from data/dictionary, then, when a word
// list is given, a level-1 row by the writing rules for every form of it
// the seed lacks, noted as generated.
Status fillMainDictionary(store::Database& db, const QString& sourceDir, const QString& wordList, QStringList& sources);

// Inserts one definition row.
Status insertSignRow(store::Database& db, int number, const SignRow& row);

} // namespace qw::datagen
