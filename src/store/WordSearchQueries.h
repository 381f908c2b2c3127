#pragma once

#include "common/DictionaryEntries.h"
#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qw::store {

class Database;

// Which dictionary a row number belongs to: the main one (WB tables) or the
// user's (cuWB tables).
enum class Dictionary { Main, User };

// One region of table Regionen.
struct RegionRow {
    QString Region;
    QString Reg_Name;
    QString Reg_Art;
};

// The regions of a country code, by region code.
Result<std::vector<RegionRow>> regionsOfCountry(Database& db, const QString& country);

// The type-ahead lists. The pattern is bound as a LIKE pattern, so "%" and
// "_" keep their LIKE meaning.

// The headwords of both dictionaries matching the pattern (the main
// dictionary's without the new ones), each once, case-insensitively sorted.
Result<QStringList> matchingHeadwords(Database& db, const QString& pattern);

struct LanguageRow {
    QString ID;
    QString Ref_Name;
};
// The languages any of whose codes or whose name match, by code.
Result<std::vector<LanguageRow>> matchingLanguages(Database& db, const QString& pattern);

struct CountryRow {
    QString Alpha3;
    QString Alpha2;
    QString Land;
};
// The countries any of whose codes or whose name match, by code; every
// country when pattern is none.
Result<std::vector<CountryRow>> matchingCountries(Database& db, const std::optional<QString>& pattern);

struct NoteRow {
    quint32 lfd_Nr = 0;
    QString Notiz;
};
// The user dictionary's notes matching the pattern, by text. A row number
// that is no valid number ends the caller with a message.
Result<std::vector<NoteRow>> matchingUserNotes(Database& db, const QString& pattern);

// The abbreviation row with the number; none when there is none. A column
// value of the wrong kind ends the caller with a message.
Result<std::optional<TDictWBKuerzelEintrag>> readAbbreviationRow(Database& db, Dictionary dictionary, qint64 number);

// The text of the note with the number; empty when there is none.
Result<QString> readNote(Database& db, Dictionary dictionary, quint32 number);

// A main-dictionary row noted as Kürzel: the rule writer's tables come from these.
struct KuerzelNoteRow {
    QString headword;
    QString code;
    QString note;
};

// The main dictionary's German level-1 rows whose note begins with "Kürzel",
// in row order.
Result<std::vector<KuerzelNoteRow>> kuerzelNoteRows(Database& db);

// Each headword of the main dictionary handed to take as its stored bytes,
// valid only during the call.
Status forEachMainHeadword(Database& db, const std::function<void(QUtf8StringView)>& take);

// The notes of main-dictionary rows, from a read-only connection of its own
// to the main dictionary file.
class MainRowNotes {
public:
    explicit MainRowNotes(const QString& mainDictionaryFile);
    ~MainRowNotes();
    // The note of the row; empty when the file could not be opened, the row
    // has none or the query fails.
    QString noteOf(qint64 rowNumber) const;

private:
    std::unique_ptr<Database> m_db;
};

} // namespace qw::store
