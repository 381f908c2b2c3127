#pragma once

#include <QString>
#include <QStringList>

namespace qw::store { class Database; }

namespace qw::datagen {

// Names the engine and the transfer rely on; every data file must hold them.
QStringList requiredSignNames();

// Row rules for the character definitions of a data file: path grammar,
// joint counts and senses, names, ink on the base step, ink within the
// writable steps. One line per problem, naming the row.
QStringList checkCharacterRows(store::Database& data);

// Every code of the abbreviation table `table` ("WBKuerzel" or
// "cuWBKuerzel") parses and names characters (and hooks and loops) that the
// data file defines. `signs` are the names of the data file's Kuerzel rows.
QStringList checkDictionaryCodes(store::Database& dictionary, const QString& table, const QStringList& signs);

// Runs both on the three built files in a folder.
QStringList checkCharsetFiles(const QString& dir);

} // namespace qw::datagen
