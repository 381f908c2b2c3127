#pragma once

#include "store/DataStore.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace qw::store {

// One outline row of the user dictionary as the mask gives it.
struct UserOutlineRow {
    quint32 note = 0;  // lfd_Nr_Notiz, 0 = no note
    int system = StenoSystemNr;
    bool stufe1 = false;
    bool stufe2 = false;
    bool stufe3 = false;
    QString kuerzel;
    QString sprache;  // lower case
    QString land;     // upper case, one blank for none
    QString region;   // upper case, one blank for none
    QString engine;   // "de" or "en"
    bool operator==(const UserOutlineRow&) const = default;
};

// A cuWBKuerzel row as stored.
struct StoredOutlineRow {
    quint32 nr = 0;
    quint32 headword = 0;
    UserOutlineRow row;
    QString kzId;
    QString aenderung;
    QString standardWB;
};

enum class WriteStatus {
    Done,
    HeadwordMismatch,  // the cache names a user headword the table lacks
    RowNotFound,       // no cuWBKuerzel row with that number
    Failed,            // a database error; nothing was written
};

struct WriteResult {
    WriteStatus status = WriteStatus::Failed;
    QString error;            // for Failed
    quint32 headword = 0;     // cuWB lfd_Nr
    quint32 row = 0;          // cuWBKuerzel lfd_Nr
    bool headwordCreated = false;
    bool headwordRemoved = false;
    QString word;             // the headword, as stored
    // Positions of the headword's rows the outline cache had no place for.
    QVector<int> cacheRejected;
    bool ok() const { return status == WriteStatus::Done; }
};

// The writes of the user dictionary: headwords, outline rows and notes.
// Each save or delete runs in one transaction, so a failure leaves the
// file as it was; afterwards the dictionary caches of the touched headword
// are brought up to date (also when a cache load is running).
class UserDictionaryWrites {
public:
    explicit UserDictionaryWrites(DataStore& store) : m_store(store) {}

    // A new outline row for word (with the stored substitutes); the
    // headword is added when the user dictionary lacks it.
    WriteResult addEntry(const QString& word, const UserOutlineRow& row);
    // Rewrites row rowNr; headword, KzID and StandardWB stay.
    WriteResult changeEntry(quint32 rowNr, const UserOutlineRow& row);
    // Deletes row rowNr and, with its last row, the headword; notes stay.
    WriteResult deleteEntry(quint32 rowNr);

    // The number of the note equal to text (German, case-sensitive), 0 when none.
    Result<quint32> findNote(const QString& text);
    // The number of the note equal to text; a new note when there is none.
    Result<quint32> noteNumber(const QString& text);

    std::optional<StoredOutlineRow> readRow(quint32 rowNr);

    // Called inside the save's transaction after the headword was written
    // ("headword") and after the row was written ("row"), and after the
    // commit ("committed"); for tests. A hook that throws inside the
    // transaction makes the save fail.
    std::function<void(const char* step)> testHook;

    // The word's form in the headword table: double quote, brackets and
    // braces by their substitutes.
    static QString storedWord(const QString& word);

private:
    // Rebuilds the cached rows of headword h from the table; the positions
    // that found no place, when the refresh ran at once.
    QVector<int> refreshCachedRows(quint32 h);

    DataStore& m_store;
};

} // namespace qw::store
