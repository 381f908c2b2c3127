#pragma once

#include "common/DictionaryEntries.h"
#include "common/Result.h"
#include "common/UiPort.h"
#include "store/Database.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <optional>

namespace qw::store {

// The exchange document of the user dictionary for the web app: UTF-8 with
// a byte-order mark, five CR LF lines holding "cuWBVersion", "cuWBNotizen",
// "cuWB" and "cuWBKuerzel", records with the members "A", "B", ... and NULL
// columns left out.

// Larger files are not read.
constexpr qint64 MaxExchangeFileBytes = qint64(64) * 1024 * 1024;
// Longer texts in a record make the document invalid.
constexpr int MaxExchangeTextLength = 65536;

// The whole document, built in memory from the four tables.
Result<QByteArray> userDictionaryJson(Database& db);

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
    bool hasAenderung = false;
};

// A document read and checked whole; nothing of it has been written yet.
struct ExchangeDocument {
    QString version;
    QVector<ExchangeNote> notes;
    QVector<ExchangeHeadword> headwords;
    QVector<ExchangeRow> rows;
};

// Reads a document from its bytes. A document that is no JSON, lacks one of
// the four arrays, has another version or holds a member of the wrong type
// is refused with one message that names the file.
Result<ExchangeDocument> readExchangeDocument(const QByteArray& bytes, const QString& fileName);
// The same from a file, refusing files over MaxExchangeFileBytes.
Result<ExchangeDocument> readExchangeFile(const QString& path);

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
};

struct ExchangeImportOutcome {
    QString summary;        // one line per finished phase, CR LF between them
    bool stopMark = false;  // no summary is shown
    QString error;          // set when the import ended with an error
    int phasesDone = 0;
    int skipped = 0;        // records with number 0 or a number met before
};

// Merges the document into the user dictionary in three phases (notes,
// headwords, abbreviation rows), each in one transaction that a cancel or a
// failure rolls back.
ExchangeImportOutcome importUserDictionary(Database& db, const ExchangeDocument& doc, ExchangeImportRun& run);

// A stamp "YYYY-MM-DD HH:MM:SS" read at its fixed positions; empty when it is
// no valid date and time.
std::optional<qint64> exchangeStamp(const QString& text);

} // namespace qw::store
