#pragma once

#include "common/DictionaryEntries.h"
#include "common/Result.h"
#include "common/UiPort.h"
#include "store/Database.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qw::store {

struct ReferenceLists;

// The exchange document of the user dictionary for the web app: UTF-8 with
// a byte-order mark, five CR LF lines holding "cuWBVersion", "cuWBNotizen",
// "cuWB" and "cuWBKuerzel", records with the members "A", "B", ... and NULL
// columns left out.
//
// Both directions stream: the export writes record by record, the import
// reads one record at a time, so memory does not grow with the file.

// Longer texts in a record make the document invalid.
constexpr int MaxExchangeTextLength = 65536;

// Called now and then with what is done of the whole; false cancels.
using ExchangeProgress = std::function<bool(qint64 done, qint64 total)>;

// The error text of a cancelled export or reading.
inline const QString ExchangeCancelled = QStringLiteral("Abgebrochen.");

// Writes the whole document to out.
Status writeUserDictionaryJson(Database& db, const std::function<bool(QByteArrayView)>& out,
                               const ExchangeProgress& progress = {});
// The whole document in memory.
Result<QByteArray> userDictionaryJson(Database& db);
// The document into the file at path; the file is replaced only when every
// byte was written, and a failure names the file and the cause.
Status exportUserDictionary(Database& db, const QString& path, const ExchangeProgress& progress = {});

struct ExchangeNote {
    qint64 nr = 0;
    QString text;
};
struct ExchangeHeadword {
    qint64 nr = 0;
    QString word;
};
struct ExchangeRow {
    qint64 nr = 0;
    qint64 headword = 0;
    qint64 note = 0;
    qint64 system = 0;
    qint64 stufe1 = 0, stufe2 = 0, stufe3 = 0;
    QString kuerzel, sprache, land, region, engine, kzId, aenderung, standardWb;
    bool hasKzId = false;
    bool hasAenderung = false;
};

enum class ExchangeTable { Version, Notes, Headwords, Rows };

// A document that was read and checked whole; its records are read again,
// one at a time, by the import's phases. Nothing of it has been written yet.
class ExchangeReader {
public:
    ~ExchangeReader();
    ExchangeReader(const ExchangeReader&) = delete;
    ExchangeReader& operator=(const ExchangeReader&) = delete;

    const QString& fileName() const { return m_fileName; }
    const QString& version() const { return m_version; }
    qint64 records(ExchangeTable t) const { return m_count[int(t)]; }

    // Goes to the first record of the table.
    void rewind(ExchangeTable t);
    // The next record of the table rewound to; false after its last.
    // Throws Failure when the document no longer reads as it did.
    bool next(ExchangeNote& note);
    bool next(ExchangeHeadword& headword);
    bool next(ExchangeRow& row);

    // Reads and checks the document on an open device.
    static Result<std::unique_ptr<ExchangeReader>> open(std::unique_ptr<QIODevice> device, const QString& fileName,
                                                        const ExchangeProgress& progress);

    struct Parser;  // the JSON reading inside

private:
    ExchangeReader(std::unique_ptr<QIODevice> device, QString fileName);

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<Parser> m_parser;
    QString m_fileName;
    QString m_version;
    qint64 m_count[4] = {0, 0, 0, 0};
    qint64 m_start[4] = {-1, -1, -1, -1};  // offset of each array's "["
    ExchangeTable m_table = ExchangeTable::Version;
    qint64 m_index = 0;
    bool m_atEnd = true;
};

// Reads and checks a document: one that is no JSON, repeats a key, lacks one
// of the four arrays, has another version or holds a member of the wrong
// type is refused with one message that names the file (and the record).
Result<std::unique_ptr<ExchangeReader>> readExchangeDocument(const QByteArray& bytes, const QString& fileName);
// The same from a file; only a regular file is opened. The progress counts
// the bytes checked; a cancel gives ExchangeCancelled.
Result<std::unique_ptr<ExchangeReader>> readExchangeFile(const QString& path, const ExchangeProgress& progress = {});

// What the import needs besides the connection. Every callback is optional.
struct ExchangeImportRun {
    UiPort& ui;
    std::atomic<bool>& abort;
    // Processes pending events: the moment a cancel is seen.
    std::function<void()> pumpEvents;
    // The dictionary cache, when it is loaded.
    std::function<bool()> cacheLoaded;
    std::function<bool(quint32 nr, const QString& note)> cacheNote;
    std::function<bool(const QString& word, quint32 nrCust)> cacheHeadword;
    std::function<void(quint32 headword, const QVector<TDictWBKuerzelEintrag>& rows)> cacheRows;
    // The least time between two progress refreshes.
    int refreshMs = 200;
    // The valid language and country codes; without them those two checks
    // of a record are left out.
    const ReferenceLists* lists = nullptr;
};

struct ExchangeImportOutcome {
    QString summary;        // one line per finished phase, CR LF between them
    bool stopMark = false;  // no summary is shown
    QString error;          // set when the import ended with an error
    int phasesDone = 0;
    int skipped = 0;        // records with number 0 or a number met before
    int refused = 0;        // records that fail the checks of a new entry
};

// Merges the document into the user dictionary in three phases (notes,
// headwords, abbreviation rows), each in one transaction that a cancel or a
// failure rolls back. A record is checked as the word-search mask checks a
// new entry; one that fails is skipped and counted.
ExchangeImportOutcome importUserDictionary(Database& db, ExchangeReader& doc, ExchangeImportRun& run);

// Why a record may not become an entry; nothing when it may.
std::optional<QString> exchangeHeadwordFault(const QString& word);
std::optional<QString> exchangeRowFault(const ExchangeRow& row, const ReferenceLists* lists);

// A stamp "YYYY-MM-DD HH:MM:SS" read at its fixed positions; empty when it is
// no valid date and time.
std::optional<qint64> exchangeStamp(const QString& text);

} // namespace qw::store
