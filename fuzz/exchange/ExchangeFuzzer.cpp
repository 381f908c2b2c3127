// Arbitrary bytes as an exchange document: reading must refuse or accept
// without crashing, an accepted document is imported into a fresh user
// dictionary, every abbreviation row then belongs to a headword, and the
// dictionary's own export reads back.
#include "support/doubles/ScriptedUi.h"
#include "store/Database.h"
#include "store/UserDictionaryExchange.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace qw;
using namespace qw::store;

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

const QString& schema() {
    static const QString text = [] {
        QFile f(QStringLiteral(QW_SCHEMA_FILE));
        check(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }();
    return text;
}

qint64 count(Database& db, const char* sql) {
    Statement st = db.prepare(QString::fromLatin1(sql));
    check(st.step());
    return st.int64(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto doc = readExchangeDocument(bytes, QStringLiteral("fuzz.json"));
    if (!doc.ok()) {
        check(doc.error().contains(QStringLiteral("[fuzz.json]")));
        return 0;
    }
    auto db = Database::openMemory();
    check(db.ok());
    Database& d = *db.value();
    check(d.exec(schema()).ok());

    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    std::atomic<bool> abort{false};
    ExchangeImportRun run{ui, abort, {}, {}, {}, {}, {}};
    const ExchangeImportOutcome out = importUserDictionary(d, *doc.value(), run);
    check(out.phasesDone >= 0 && out.phasesDone <= 3);
    check(count(d, "SELECT count(*) FROM cuWBKuerzel k WHERE NOT EXISTS (SELECT 1 FROM cuWB w WHERE w.lfd_Nr = "
                   "k.lfd_Nr_WB)") == 0);
    // A phase is in or out whole: rows only after a finished third phase.
    if (out.phasesDone < 3) check(count(d, "SELECT count(*) FROM cuWBKuerzel") == 0);

    auto exported = userDictionaryJson(d);
    check(exported.ok());
    check(readExchangeDocument(exported.value(), QStringLiteral("again.json")).ok());
    return 0;
}
