#pragma once

#include "common/Result.h"

#include <QMap>
#include <QString>

// Small database files built at test time from the bundled schema and a few
// lines of SQL.
namespace qw::test {

struct FixtureSql {
    QString data;  // run on the data file after its schema
    QString main;  // on the main dictionary
    QString user;  // on the user dictionary
    // Without the bundled schema a file holds only what its SQL creates.
    bool dataSchema = true;
    bool mainSchema = true;
    bool userSchema = true;
};

// The bundled schema file data/schema/<name> ("daten.sql", "wb.sql", "wb_custom.sql").
QString bundledSchema(const QString& name);

// Creates (or replaces) one database file: the schema file when given, then the SQL.
Status writeFixtureDatabase(const QString& path, const QString& schemaFile, const QString& sql);

// Creates the three files under their fixed names in folder.
Status writeFixtureDatabases(const QString& folder, const FixtureSql& sql = {});

// Which main dictionary a copy of the bundled files gets: the whole one, or
// only its hand-written rows (without the part generated from the word list),
// where a test needs words the dictionary does not know.
enum class MainDictionary { Full, HandWrittenOnly };

// Copies the three database files as the build made them (never those of
// the program folder, which the user's own runs change) into folder.
Status copyBundledDatabases(const QString& folder, MainDictionary main = MainDictionary::Full);

// A text as an SQL literal.
QString sqlText(const QString& text);

// An INSERT of one Kuerzel row with every column that must not be NULL set
// to a plain value; values sets further columns by name to SQL literals
// ("'1.5'", "NULL", "-1").
QString kuerzelInsert(const QString& textteil, int system = 1, const QMap<QString, QString>& values = {});

// Replaces Kuerzel by a table with the same columns and no constraints, so
// that faulty rows (NULL keys, duplicates) can be stored.
QString looseKuerzelTable();

} // namespace qw::test
