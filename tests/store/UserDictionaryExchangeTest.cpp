#include "StoreKit.h"
#include "DictionaryFixture.h"

#include "store/DictionaryStatistics.h"
#include "store/UserDictionaryExchange.h"
#include "common/Files.h"
#include "support/ExternalTools.h"
#include "support/FullDisk.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace qw::test {
namespace {

using store::ExchangeImportOutcome;

// A user dictionary whose numbers follow the export's order, so an import
// into an empty one gives the same numbers.
FixtureSql exchangeFixture() {
    FixtureSql f;
    f.user = QStringLiteral(
        "INSERT INTO cuWBNotizen (lfd_Nr, Notiz) VALUES (1, 'Plural'), (2, 'Zeile eins' || char(10) || "
        "'\"zwei\"');"
        "INSERT INTO cuWB (lfd_Nr, Wort, Neu, Laenge) VALUES (1, 'Haus', 0, 4), (2, 'Straße', 0, 6), (3, 'Tag', 0, 3);"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(1, 1, 0, 1, -1, -1, -1, 'h-au-s', 'deu', ' ', ' ', 'de', 'A00000000001', '2024-05-01 10:00:00', ' '),"
        "(2, 2, 2, 1, -1, 0, 0, 'st-r-a-ß', 'deu', NULL, ' ', 'de', 'A00000000002', '2024-05-02 11:00:00', ' '),"
        "(3, 2, 1, 1, 0, 0, -1, 'str2', 'deu', 'DEU', 'BY', 'de', 'A00000000003', '2024-05-03 12:00:00', ' '),"
        "(4, 3, 0, 1, -1, -1, -1, 't-a-g', 'eng', ' ', ' ', 'de', 'A00000000004', '2024-05-04 13:00:00', ' ');");
    return f;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray dump(const QString& dbFile) {
    return runTool(QStringLiteral("sqlite3"), {dbFile, QStringLiteral(".dump")}, 20000).out;
}

struct Importer {
    explicit Importer(StoreKit& kit) : kit(kit) {}
    ExchangeImportOutcome run(store::ExchangeReader& doc) {
        store::ExchangeImportRun r{kit.ui, kit.store->AbortRequested, pump, {}, {}, {}, {}};
        r.refreshMs = refreshMs;
        r.lists = &kit.store->lists;
        r.cacheLoaded = [this] { return kit.store->caches().DictionaryCacheLoaded(); };
        r.cacheNote = [this](quint32 nr, const QString& t) { return kit.store->caches().cacheUserNote(nr, t); };
        r.cacheHeadword = [this](const QString& w, quint32 nr) { return kit.store->caches().cacheUserHeadword(w, nr); };
        r.cacheRows = [this](quint32 h, const QVector<TDictWBKuerzelEintrag>& rows) { kit.store->caches().cacheUserRows(h, rows); };
        auto c = kit.store->connection();
        return store::importUserDictionary(*c, doc, r);
    }
    StoreKit& kit;
    std::function<void()> pump;
    int refreshMs = 200;
};

std::unique_ptr<store::ExchangeReader> docOf(const QByteArray& bytes) {
    auto d = store::readExchangeDocument(bytes, QStringLiteral("x.json"));
    EXPECT_TRUE(d.ok()) << d.error().toStdString();
    if (!d.ok())  // an empty document, so the test goes on to its other checks
        d = store::readExchangeDocument("{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[],"
                                        "\"cuWB\":[],\"cuWBKuerzel\":[]}",
                                        QStringLiteral("x.json"));
    return std::move(d).value();
}

QByteArray exportOf(StoreKit& kit) {
    auto c = kit.store->connection();
    auto bytes = store::userDictionaryJson(*c);
    EXPECT_TRUE(bytes.ok()) << bytes.error().toStdString();
    return bytes.ok() ? bytes.value() : QByteArray();
}

TEST(UserDictionaryExport, BytesEqualTheGoldenFile) {
    StoreKit kit(exchangeFixture());
    kit.open();
    const QByteArray bytes = exportOf(kit);
    const QString golden = QStringLiteral(QW_TEST_SOURCE_DIR "/tests/store/golden/user_dictionary.json");
    if (qEnvironmentVariableIsSet("QW_WRITE_GOLDEN")) {
        ASSERT_TRUE(files::saveAtomically(golden, bytes).ok());
    }
    EXPECT_EQ(bytes, readAll(golden));
    // What the golden file shows, spelled out.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}]\r\n,\"cuWBNotizen\":["));
    EXPECT_EQ(bytes.count("\r\n"), 5);
    EXPECT_TRUE(bytes.endsWith("]\r\n}\r\n"));
    EXPECT_TRUE(bytes.contains("\"D\":\"Straße\""));
    EXPECT_TRUE(bytes.contains("\"B\":\"Zeile eins\\n\\\"zwei\\\"\""));
    // NULL Land: no J; a blank Land: J with one blank.
    EXPECT_TRUE(bytes.contains("\"I\":\"deu\",\"K\":\" \""));
    EXPECT_TRUE(bytes.contains("\"J\":\" \""));
}

TEST(UserDictionaryExport, EmptyDictionaryHoldsOnlyTheVersion) {
    StoreKit kit;
    kit.open();
    EXPECT_EQ(exportOf(kit), QByteArray("\xEF\xBB\xBF{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}]\r\n"
                                        ",\"cuWBNotizen\":[]\r\n,\"cuWB\":[]\r\n,\"cuWBKuerzel\":[]\r\n}\r\n"));
}

// An export onto a full disk: every write, the flush and the size are
// checked, so the failure is named and the previous export stays whole;
// no scratch file is left. The small dictionary fits in any write buffer.
TEST(UserDictionaryExport, AFullDiskKeepsThePreviousExportAndSaysWhy) {
    StoreKit kit(exchangeFixture());
    kit.open();
    const QString dictionary = kit.path(UserDictionaryFileName);
    kit.store.reset();
    const auto outcome = test::runOnFullDisk(
        [&](const QString& folder) {
            const QString target = QDir(folder).filePath(QStringLiteral("Stenografie_WB_Custom.json"));
            auto db = store::Database::open(dictionary, store::Database::Mode::ReadOnly);
            if (!db.ok()) return 64;
            int failures = 0;
            const Status s = store::exportUserDictionary(*db.value(), target);
            if (s.ok()) failures |= 1;
            if (s.error() != QStringLiteral("Die Datei [Stenografie_WB_Custom.json] konnte nicht geschrieben werden: Auf "
                                            "dem Datenträger ist kein Platz mehr frei. Die bisherige Datei bleibt "
                                            "unverändert."))
                failures |= 2;
            if (readAll(target) != QByteArray("voriger Export")) failures |= 4;
            if (QDir(folder).entryList(QDir::Files | QDir::Hidden).size() != 2) failures |= 8;  // the old file, the filler
            return failures;
        },
        [](const QString& folder) {
            files::saveAtomically(QDir(folder).filePath(QStringLiteral("Stenografie_WB_Custom.json")), "voriger Export");
        });
    if (outcome.code < 0) GTEST_SKIP() << outcome.skipped.toStdString();
    EXPECT_EQ(outcome.code, 0) << "bits: 1 reported success, 2 other message, 4 old export changed, 8 leftovers, "
                                  "64 no database";
}

// The export written to a file reads back as the one built in memory, and
// its progress runs up to every record.
TEST(UserDictionaryExport, TheFileHoldsTheDocumentAndTheProgressRunsToTheEnd) {
    StoreKit kit(exchangeFixture());
    kit.open();
    const QString target = kit.tmp.filePath(QStringLiteral("Stenografie_WB_Custom.json"));
    std::vector<std::pair<qint64, qint64>> seen;
    auto c = kit.store->connection();
    ASSERT_TRUE(store::exportUserDictionary(*c, target, [&](qint64 done, qint64 total) {
                    seen.emplace_back(done, total);
                    return true;
                }).ok());
    EXPECT_EQ(readAll(target), exportOf(kit));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), std::make_pair(qint64(0), qint64(1 + 2 + 3 + 4)));
    EXPECT_EQ(seen.back(), std::make_pair(qint64(10), qint64(10)));
}

TEST(UserDictionaryImport, RoundTripIntoAnEmptyDictionary) {
    StoreKit source(exchangeFixture());
    source.open();
    const QByteArray bytes = exportOf(source);
    StoreKit target;
    target.open();
    Importer imp(target);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    EXPECT_EQ(out.summary, QStringLiteral("Von 2 Notizen waren 0 vorhanden und 2 wurden übernommen.\r\n"
                                          "Von 3 Stichwörtern waren 0 vorhanden und 3 wurden übernommen.\r\n"
                                          "Von 4 Kürzeln waren 0 vorhanden und 4 wurden übernommen.\r\n"
                                          "Von den vorhandenen Kürzeln wurden 0 aktualisiert."));
    target.store.reset();
    source.store.reset();
    // The one change the import makes: a missing Land becomes a blank.
    {
        auto db = store::Database::open(source.path(UserDictionaryFileName));
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db.value()->exec(QStringLiteral("UPDATE cuWBKuerzel SET Land = ' ' WHERE Land IS NULL")).ok());
    }
    const QByteArray a = dump(source.path(UserDictionaryFileName));
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(a, dump(target.path(UserDictionaryFileName)));
}

TEST(UserDictionaryImport, SameDocumentAgainFindsEverythingAndClearsNeu) {
    StoreKit kit(exchangeFixture());
    kit.open();
    const QByteArray bytes = exportOf(kit);
    {
        auto c = kit.store->connection();
        ASSERT_TRUE(c->exec(QStringLiteral("UPDATE cuWB SET Neu = -1 WHERE Wort = 'Tag'")).ok());
    }
    Importer imp(kit);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_EQ(out.summary, QStringLiteral("Von 2 Notizen waren 2 vorhanden und 0 wurden übernommen.\r\n"
                                          "Von 3 Stichwörtern waren 3 vorhanden und 0 wurden übernommen.\r\n"
                                          "Von 4 Kürzeln waren 4 vorhanden und 0 wurden übernommen.\r\n"
                                          "Von den vorhandenen Kürzeln wurden 0 aktualisiert."));
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT count(*) AS n FROM cuWB WHERE Neu <> 0"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64("n"), 0);
}

TEST(UserDictionaryImport, CaseTwinsAreNewHeadwordsAndNotes) {
    StoreKit kit(exchangeFixture());
    kit.open();
    const QByteArray bytes =
        "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[{\"A\":1,\"B\":\"plural\"},"
        "{\"A\":2,\"B\":\"Plural\"}],\"cuWB\":[{\"A\":1,\"D\":\"haus\"},{\"A\":2,\"D\":\"STRASSE\"},"
        "{\"A\":3,\"D\":\"Haus\"}],\"cuWBKuerzel\":[]}";
    Importer imp(kit);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_TRUE(out.summary.startsWith(QStringLiteral("Von 2 Notizen waren 1 vorhanden und 1 wurden übernommen.\r\n"
                                                      "Von 3 Stichwörtern waren 1 vorhanden und 2 wurden übernommen.")))
        << out.summary.toStdString();
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT group_concat(Wort, ',') AS w FROM (SELECT Wort FROM cuWB ORDER BY lfd_Nr)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("w"), QStringLiteral("Haus,Straße,Tag,haus,STRASSE"));
}

TEST(UserDictionaryImport, NewerStampWinsOlderAndEqualLose) {
    StoreKit kit(exchangeFixture());
    kit.open();
    QByteArray bytes = exportOf(kit);
    bytes.replace("\"h-au-s\"", "\"neu\"").replace("2024-05-01 10:00:00", "2024-05-01 10:00:01");  // one second newer
    bytes.replace("\"st-r-a-ß\"", "\"alt\"").replace("2024-05-02 11:00:00", "2024-05-01 11:00:00");  // a day older
    bytes.replace("\"str2\"", "\"gleich\"");                                                      // same stamp
    const auto doc = docOf(bytes);
    ASSERT_EQ(doc->records(store::ExchangeTable::Rows), 4);
    Importer imp(kit);
    const auto out = imp.run(*doc);
    EXPECT_TRUE(out.summary.endsWith(QStringLiteral("Von den vorhandenen Kürzeln wurden 1 aktualisiert.")))
        << out.summary.toStdString();
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT Kuerzel, Aenderung FROM cuWBKuerzel ORDER BY lfd_Nr"));
    QStringList got;
    while (st.step()) got << st.text("Kuerzel") + QLatin1Char('@') + st.text("Aenderung");
    EXPECT_EQ(got, (QStringList{"neu@2024-05-01 10:00:01", "st-r-a-ß@2024-05-02 11:00:00",
                                "str2@2024-05-03 12:00:00", "t-a-g@2024-05-04 13:00:00"}));
}

TEST(UserDictionaryImport, ZeroAndRepeatedNumbersAreSkippedAndCounted) {
    StoreKit kit;
    kit.open();
    const QByteArray bytes =
        "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[{\"A\":0,\"B\":\"null\"},"
        "{\"A\":5,\"B\":\"eins\"},{\"A\":5,\"B\":\"doppelt\"},{\"A\":6,\"B\":\"zwei\"}],"
        "\"cuWB\":[{\"A\":7,\"D\":\"Wort\"},{\"A\":7,\"D\":\"Zwilling\"},{\"A\":8,\"D\":\"Weiter\"}],"
        "\"cuWBKuerzel\":[{\"A\":1,\"B\":8,\"C\":6,\"D\":1,\"E\":-1,\"F\":0,\"G\":0,\"H\":\"w\",\"I\":\"deu\","
        "\"J\":\"\",\"L\":\"de\",\"M\":\"ABCDEF012345\",\"N\":\"2024-06-01 08:00:00\"}]}";
    Importer imp(kit);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_EQ(out.skipped, 3);
    EXPECT_EQ(out.summary,
              QStringLiteral("Von 2 Notizen waren 0 vorhanden und 2 wurden übernommen.\r\n"
                             "2 Einträge mit der Nummer 0 oder einer schon gelesenen Nummer wurden übersprungen.\r\n"
                             "Von 2 Stichwörtern waren 0 vorhanden und 2 wurden übernommen.\r\n"
                             "1 Eintrag mit der Nummer 0 oder einer schon gelesenen Nummer wurde übersprungen.\r\n"
                             "Von 1 Kürzeln waren 0 vorhanden und 1 wurden übernommen.\r\n"
                             "Von den vorhandenen Kürzeln wurden 0 aktualisiert."));
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral(
        "SELECT w.Wort, n.Notiz, k.Land, k.Region, k.StandardWB FROM cuWBKuerzel k JOIN cuWB w ON w.lfd_Nr = "
        "k.lfd_Nr_WB JOIN cuWBNotizen n ON n.lfd_Nr = k.lfd_Nr_Notiz"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("Wort"), QStringLiteral("Weiter"));
    EXPECT_EQ(st.text("Notiz"), QStringLiteral("zwei"));
    // Empty or missing texts of J, K and O are stored as one blank.
    EXPECT_EQ(st.text("Land"), QStringLiteral(" "));
    EXPECT_EQ(st.text("Region"), QStringLiteral(" "));
    EXPECT_EQ(st.text("StandardWB"), QStringLiteral(" "));
}

TEST(UserDictionaryImport, UnknownHeadwordEndsAfterTwoPhasesAndRollsTheRowsBack) {
    StoreKit kit;
    kit.open();
    const QByteArray bytes =
        "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[],\"cuWB\":[{\"A\":1,\"D\":\"Wort\"}],"
        "\"cuWBKuerzel\":[{\"A\":1,\"B\":1,\"C\":9,\"E\":-1,\"H\":\"a\",\"I\":\"deu\",\"M\":\"X1\"},{\"A\":2,\"B\":42,\"H\":\"b\"}]}";
    Importer imp(kit);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_FALSE(out.stopMark);
    EXPECT_EQ(out.phasesDone, 2);
    EXPECT_EQ(out.summary.count(QStringLiteral("\r\n")), 1);
    const auto msgs = kit.ui.events(QStringLiteral("message"));
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, QStringLiteral("Die lfd_Nr_Notiz=9 wurde im Cache (DicNotizen) nicht gefunden!\n"
                                           "Die ungültige Notizangabe wird gelöscht."));
    EXPECT_EQ(msgs[1].text, QStringLiteral("Die lfd_Nr_WB=42 wurde im Cache (DicWoerter) nicht gefunden!"));
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT (SELECT count(*) FROM cuWB) AS w, (SELECT count(*) FROM cuWBKuerzel) AS k"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64("w"), 1);
    EXPECT_EQ(st.int64("k"), 0);
}

TEST(UserDictionaryImport, CancelInPhaseTwoKeepsTheNotesOnly) {
    StoreKit source(exchangeFixture());
    source.open();
    const auto doc = docOf(exportOf(source));
    StoreKit kit;
    kit.open();
    Importer imp(kit);
    int pumps = 0;
    // The second pump is the start of phase 2.
    imp.pump = [&] {
        if (++pumps == 2) kit.store->AbortRequested = true;
    };
    const auto out = imp.run(*doc);
    EXPECT_EQ(out.summary, QStringLiteral("Von 2 Notizen waren 0 vorhanden und 2 wurden übernommen."));
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT (SELECT count(*) FROM cuWBNotizen) AS n, (SELECT count(*) FROM cuWB) AS w"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64("n"), 2);
    EXPECT_EQ(st.int64("w"), 0);
}

TEST(UserDictionaryImport, ProgressLabelsAndThePartBarWrap) {
    StoreKit kit;
    kit.open();
    QByteArray notes;
    for (int i = 1; i <= 501; ++i) notes += (i > 1 ? "," : "") + QStringLiteral("{\"A\":%1,\"B\":\"n%1\"}").arg(i).toUtf8();
    const QByteArray bytes = "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[" + notes +
                             "],\"cuWB\":[{\"A\":1,\"D\":\"x\"}],\"cuWBKuerzel\":[]}";
    Importer imp(kit);
    imp.refreshMs = 0;
    int pumps = 0;
    imp.pump = [&] { ++pumps; };
    imp.run(*docOf(bytes));
    QStringList shown;
    for (const auto& e : kit.ui.events(QStringLiteral("updateProgressPanel"))) shown << e.text;
    ASSERT_GE(shown.size(), 505);
    EXPECT_EQ(shown[0], QStringLiteral("Notizen einlesen: | 0/500 | 0/3"));
    EXPECT_EQ(shown[1], QStringLiteral("Notizen einlesen: (1/1) | 1/500 | 0/3"));
    EXPECT_EQ(shown[499], QStringLiteral("Notizen einlesen: (499/499) | 499/500 | 0/3"));
    EXPECT_EQ(shown[500], QStringLiteral("Notizen einlesen: (500/500) | 1/500 | 0/3"));  // the 500th sets it back
    EXPECT_EQ(shown[502], QStringLiteral("Stichwörter einlesen: | 0/2000 | 1/3"));
    EXPECT_EQ(shown[504], QStringLiteral("Kürzel einlesen: | 0/2000 | 2/3"));
    EXPECT_EQ(pumps, int(shown.size()));
}

TEST(UserDictionaryImport, TouchedHeadwordsReachTheLoadedCache) {
    StoreKit source(exchangeFixture());
    source.open();
    const auto doc = docOf(exportOf(source));
    StoreKit kit;
    kit.open();
    loadDictionaryCaches(*kit.store);
    ASSERT_TRUE(kit.store->caches().DictionaryCacheLoaded());
    Importer imp(kit);
    imp.run(*doc);
    bool seen = false;
    kit.store->caches().readDictionaryCaches([&](const store::DictionaryCaches& c) {
        const auto it = c.headwords.find(QStringLiteral("Straße"));
        ASSERT_NE(it, c.headwords.end());
        EXPECT_EQ(it->nrCust, 2u);
        EXPECT_TRUE(c.userNotes.contains(2));
        const TDictWBKuerzelEintrag* first = c.userRows.find(2, 0);
        const TDictWBKuerzelEintrag* second = c.userRows.find(2, 1);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->Kuerzel, QStringLiteral("str2"));  // level 3 first, as the loader orders them
        EXPECT_EQ(second->Kuerzel, QStringLiteral("st-r-a-ß"));
        seen = true;
    });
    EXPECT_TRUE(seen);
}

// Hostile documents are refused whole with one message naming the file;
// nothing reaches the dictionary.
TEST(UserDictionaryImport, HostileDocumentsAreRefusedWithOneMessage) {
    StoreKit source(exchangeFixture());
    source.open();
    const QByteArray good = exportOf(source);
    const QByteArray head = "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":";
    const QByteArray tail = ",\"cuWB\":[],\"cuWBKuerzel\":[]}";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* says;
    };
    const QByteArray words = ",\"cuWB\":[{\"A\":1,\"D\":\"";
    const std::vector<Case> cases{
        {"deep nesting", head + "[],\"x\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + tail,
         "kein gültiges JSON-Dokument (zu tief verschachtelt"},
        {"deep record", head + QByteArray(100000, '[') + QByteArray(100000, ']') + tail, "kein Objekt"},
        {"10 MB string", head + "[{\"A\":1,\"B\":\"" + QByteArray(10'000'000, 'x') + "\"}]" + tail, "länger als"},
        {"text for a number", head + "[{\"A\":\"1\",\"B\":\"x\"}]" + tail, "keine ganze Zahl"},
        {"number for a text", head + "[{\"A\":1,\"B\":7}]" + tail, "kein Text"},
        {"record no object", head + "[3]" + tail, "kein Objekt"},
        {"bad stamp", good.left(good.indexOf("2024-05-01 10:00:00")) + "2024-13-01 10:00:00" +
                          good.mid(good.indexOf("2024-05-01 10:00:00") + 19), "kein Datum"},
        {"truncated", good.left(good.size() / 2), "kein gültiges JSON"},
        {"text after the end", good + "{}", "kein gültiges JSON"},
        {"invalid UTF-8", head + "[{\"A\":1,\"B\":\"\xC3\x28\"}]" + tail, "ungültige UTF-8-Folge"},
        {"old version", QByteArray(good).replace("2024-03-27", "2023-10-22"), "falsche Version.\n[2023-10-22]"},
        {"missing key", QByteArray(good).replace("\"cuWBNotizen\"", "\"cuWBNotes\""), "falsche Version"},
        {"no object", "[1,2]", "falsche Version"},
        // A repeated key is refused and named, not resolved to its last value.
        {"key twice", QByteArray(good).replace("\"cuWB\":[", "\"cuWB\":[],\"cuWB\":["),
         "enthält den Schlüssel \"cuWB\" mehrfach"},
        {"member twice", head + "[]" + words + "Haus\",\"D\":\"Maus\"}],\"cuWBKuerzel\":[]}",
         "In \"cuWB\", Eintrag 1, kommt das Feld \"D\" mehrfach vor"},
        // Escapes that give no character: named with their record.
        {"lone high surrogate", head + "[]" + words + "Ha\\ud800us\"}],\"cuWBKuerzel\":[]}",
         "In \"cuWB\", Eintrag 1, das Feld \"D\" enthält ein einzelnes Ersatzzeichen (\\ud800)"},
        {"lone low surrogate", head + "[]" + words + "\\udc00\"}],\"cuWBKuerzel\":[]}", "(\\udc00)"},
        {"high surrogate before a letter", head + "[]" + words + "\\ud83dx\"}],\"cuWBKuerzel\":[]}", "(\\ud83d)"},
        // ... and where no record names them: refused, never a crash.
        {"lone surrogate, no dictionary", "\"\\udddd\"", "Ein Text enthält ein einzelnes Ersatzzeichen (\\udddd)"},
        {"lone surrogate in a key", "{\"cu\\udc00WB\":[]}", "ein Schlüssel enthält ein einzelnes Ersatzzeichen"},
        {"lone surrogate in a skipped member", head + "[],\"x\":\"\\udc00\"" + tail, "(\\udc00)"},
        {"lone surrogate in a field name", head + "[]" + words + "Haus\",\"\\udc00\":1}],\"cuWBKuerzel\":[]}",
         "In \"cuWB\", Eintrag 1, ein Feldname enthält"},
        {"lone surrogate in a skipped field", head + "[]" + words + "Haus\",\"Z\":[\"\\udc00\"]}],\"cuWBKuerzel\":[]}",
         "(\\udc00)"},
    };
    StoreKit kit(exchangeFixture());
    for (const Case& c : cases) {
        const QString file = kit.tmp.filePath(QStringLiteral("Fremd.json"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        const auto doc = store::readExchangeFile(file);
        ASSERT_FALSE(doc.ok()) << c.name;
        EXPECT_TRUE(doc.error().contains(QStringLiteral("[Fremd.json]"))) << c.name << doc.error().toStdString();
        EXPECT_TRUE(doc.error().contains(QString::fromUtf8(c.says))) << c.name << " " << doc.error().left(300).toStdString();
        EXPECT_LT(doc.error().size(), 400) << c.name;
    }
    // A pair of escapes is one character.
    const auto pair = docOf(head + "[]" + words + "\\ud83d\\ude00\"}],\"cuWBKuerzel\":[]}");
    store::ExchangeHeadword w;
    pair->rewind(store::ExchangeTable::Headwords);
    ASSERT_TRUE(pair->next(w));
    EXPECT_EQ(w.word, QString::fromUtf8("\xF0\x9F\x98\x80"));
}

// A document is read a buffer at a time: one larger than the former 64 MiB
// cap reads and imports.
TEST(UserDictionaryImport, LargeDocumentsAreReadAsTheySmallerOnes) {
    StoreKit source(exchangeFixture());
    source.open();
    QByteArray bytes = exportOf(source);
    bytes.insert(bytes.lastIndexOf('}'), QByteArray(qsizetype(65) * 1024 * 1024, ' '));
    const QString file = source.tmp.filePath(QStringLiteral("Gross.json"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    bytes.clear();
    qint64 last = 0;
    int calls = 0;
    auto doc = store::readExchangeFile(file, [&](qint64 done, qint64 total) {
        EXPECT_GE(done, last);
        EXPECT_EQ(total, qint64(65) * 1024 * 1024 + exportOf(source).size());
        last = done;
        ++calls;
        return true;
    });
    ASSERT_TRUE(doc.ok()) << doc.error().toStdString();
    EXPECT_GT(calls, 60);  // the bar moves while the file is checked
    EXPECT_EQ(doc.value()->records(store::ExchangeTable::Rows), 4);
    StoreKit target;
    target.open();
    Importer imp(target);
    const auto out = imp.run(*doc.value());
    EXPECT_TRUE(out.summary.contains(QStringLiteral("Von 4 Kürzeln waren 0 vorhanden und 4 wurden übernommen.")))
        << out.summary.toStdString();
    // A cancel during the check gives no document.
    auto cancelled = store::readExchangeFile(file, [](qint64 done, qint64) { return done < 8 * 1024 * 1024; });
    ASSERT_FALSE(cancelled.ok());
    EXPECT_EQ(cancelled.error(), store::ExchangeCancelled);
}

// A pipe chosen as the document is refused at once instead of blocking until
// a writer comes; so is a folder.
TEST(UserDictionaryImport, OnlyRegularFilesAreOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Stenografie_WB_Custom.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Should the reader block, a late writer lets it go on, so the test ends.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    const auto doc = store::readExchangeFile(fifo);
    const qint64 took = clock.elapsed();
    writer.join();
    ASSERT_FALSE(doc.ok());
    EXPECT_LT(took, 2000);
    EXPECT_EQ(doc.error(), QStringLiteral("Die Datei [Stenografie_WB_Custom.json] kann nicht gelesen werden: Das ist "
                                          "keine gewöhnliche Datei."));
    const auto folder = store::readExchangeFile(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_TRUE(folder.error().endsWith(QStringLiteral("Das Ziel ist ein Ordner."))) << folder.error().toStdString();
}

// Rows from before the identities have no KzID: the export leaves M out,
// and the import matches such a row as one without KzID (and with its
// code), so a second import of the same document adds nothing.
TEST(UserDictionaryImport, RowsWithoutKzIdAreFoundAgain) {
    FixtureSql fixture = exchangeFixture();
    fixture.user += QStringLiteral(
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(5, 3, 0, 1, -1, 0, 0, 't-a-g-alt', 'deu', ' ', ' ', 'de', NULL, NULL, NULL),"
        "(6, 3, 0, 1, 0, 0, -1, 't-g', 'deu', ' ', ' ', 'de', NULL, '2024-01-01 00:00:00', ' ');");
    StoreKit kit(fixture);
    kit.open();
    const QByteArray bytes = exportOf(kit);
    ASSERT_EQ(bytes.count("\"M\""), 4);
    Importer imp(kit);
    for (int round = 0; round < 2; ++round) {
        const auto out = imp.run(*docOf(bytes));
        EXPECT_TRUE(out.summary.contains(QStringLiteral("Von 6 Kürzeln waren 6 vorhanden und 0 wurden übernommen.")))
            << out.summary.toStdString();
    }
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT count(*) AS n FROM cuWBKuerzel"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.int64("n"), 6);
    // Into an empty dictionary both rows of "Tag" without KzID arrive.
    StoreKit empty;
    empty.open();
    Importer fresh(empty);
    EXPECT_TRUE(fresh.run(*docOf(bytes)).summary.contains(QStringLiteral("Von 6 Kürzeln waren 0 vorhanden und 6 wurden übernommen.")));
    auto e = empty.store->connection();
    auto nulls = e->prepare(QStringLiteral("SELECT group_concat(Kuerzel, ',') AS k FROM cuWBKuerzel WHERE KzID IS NULL"));
    ASSERT_TRUE(nulls.step());
    EXPECT_EQ(nulls.text("k"), QStringLiteral("t-a-g-alt,t-g"));
}

// Each record is checked as the word-search mask checks a new entry; one
// that fails is skipped and counted, the rest is taken.
TEST(UserDictionaryImport, RecordsTheMaskWouldRefuseAreSkippedAndCounted) {
    StoreKit kit;
    kit.open();
    kit.store->lists.LanguageDictionary = {{QStringLiteral("deu"), QStringLiteral("deu")}};
    kit.store->lists.CountryDictionary = {{QStringLiteral("---"), QStringLiteral("---")},
                                          {QStringLiteral("DEU"), QStringLiteral("DEU")}};
    auto row = [](int nr, int headword, const char* fields) {
        return QStringLiteral("{\"A\":%1,\"B\":%2,\"C\":0,\"D\":1,%3,\"L\":\"de\",\"M\":\"K%1\","
                              "\"N\":\"2024-06-01 08:00:00\"}")
            .arg(nr)
            .arg(headword)
            .arg(QLatin1String(fields))
            .toUtf8();
    };
    const char* good = "\"E\":-1,\"F\":0,\"G\":0,\"H\":\"g-u-t\",\"I\":\"deu\",\"J\":\" \"";
    const QByteArray bytes =
        "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[],\"cuWB\":["
        "{\"A\":1,\"D\":\"Gut\"},{\"A\":2,\"D\":\"\"},{\"A\":3,\"D\":\"Zeile\\neins\"},{\"A\":4,\"D\":\" Haus\"},"
        "{\"A\":5,\"D\":\"Haus \"},{\"A\":6,\"D\":\"   \"}],\"cuWBKuerzel\":[" +
        row(1, 1, good) + "," + row(2, 2, good) + "," +
        row(3, 1, "\"E\":-1,\"F\":0,\"G\":0,\"H\":\"\",\"I\":\"deu\"") + "," +
        row(4, 1, "\"E\":-1,\"F\":0,\"G\":0,\"I\":\"deu\"") + "," +
        row(5, 1, "\"E\":5,\"F\":0,\"G\":0,\"H\":\"f-ü-n-f\",\"I\":\"deu\"") + "," +
        row(6, 1, "\"E\":0,\"F\":0,\"G\":0,\"H\":\"k-ei-n\",\"I\":\"deu\"") + "," +
        row(7, 1, "\"E\":-1,\"F\":0,\"G\":0,\"H\":\"x\",\"I\":\"qqq\"") + "," +
        row(8, 1, "\"E\":-1,\"F\":0,\"G\":0,\"H\":\"x\",\"I\":\"deu\",\"J\":\"QQQ\"") + "," +
        row(9, 1, "\"E\":-1,\"F\":0,\"G\":0,\"H\":\"x\\ny\",\"I\":\"deu\"") + "," +
        row(10, 1, "\"E\":0,\"F\":0,\"G\":-1,\"H\":\"d-a\",\"I\":\"deu\",\"J\":\"DEU\"") + "]}";
    Importer imp(kit);
    const auto out = imp.run(*docOf(bytes));
    EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    EXPECT_EQ(out.refused, 5 + 8);
    EXPECT_EQ(out.summary,
              QStringLiteral("Von 0 Notizen waren 0 vorhanden und 0 wurden übernommen.\r\n"
                             "Von 1 Stichwörtern waren 0 vorhanden und 1 wurden übernommen.\r\n"
                             "5 Einträge wurden übersprungen, weil die Wortsuche sie als neue Einträge abweisen würde "
                             "(zuerst Eintrag 2: das Stichwort ist leer).\r\n"
                             "Von 2 Kürzeln waren 0 vorhanden und 2 wurden übernommen.\r\n"
                             "Von den vorhandenen Kürzeln wurden 0 aktualisiert.\r\n"
                             "8 Einträge wurden übersprungen, weil die Wortsuche sie als neue Einträge abweisen würde "
                             "(zuerst Eintrag 2: sein Stichwort wurde übersprungen)."))
        << out.summary.toStdString();
    auto c = kit.store->connection();
    auto st = c->prepare(QStringLiteral("SELECT group_concat(w.Wort || ':' || k.Kuerzel, ',') AS r FROM cuWBKuerzel k "
                                        "JOIN cuWB w ON w.lfd_Nr = k.lfd_Nr_WB"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("r"), QStringLiteral("Gut:g-u-t,Gut:d-a"));
    // Each reason, as the summary would name it first.
    struct Case {
        const char* fields;
        const char* says;
    };
    const Case reasons[] = {
        {"\"E\":-1,\"F\":0,\"G\":0,\"H\":\"\",\"I\":\"deu\"", "das Kürzel ist leer"},
        {"\"E\":5,\"F\":0,\"G\":0,\"H\":\"f\",\"I\":\"deu\"", "eine Stufe hat den Wert 5 (erlaubt sind -1 und 0)"},
        {"\"E\":0,\"F\":0,\"G\":0,\"H\":\"k\",\"I\":\"deu\"", "keine Stufe ist gewählt"},
        {"\"E\":-1,\"F\":0,\"G\":0,\"H\":\"x\",\"I\":\"qqq\"", "die Sprache [qqq] gibt es nicht"},
        {"\"E\":-1,\"F\":0,\"G\":0,\"H\":\"x\",\"I\":\"deu\",\"J\":\"QQQ\"", "das Land [QQQ] gibt es nicht"},
        {"\"E\":-1,\"F\":0,\"G\":0,\"H\":\" x\",\"I\":\"deu\"", "das Kürzel beginnt oder endet mit einem Leerzeichen"},
    };
    for (const Case& r : reasons) {
        const auto doc = docOf("{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[],\"cuWB\":[],"
                               "\"cuWBKuerzel\":[" + row(1, 1, r.fields) + "]}");
        store::ExchangeRow parsed;
        doc->rewind(store::ExchangeTable::Rows);
        ASSERT_TRUE(doc->next(parsed));
        EXPECT_EQ(store::exchangeRowFault(parsed, &kit.store->lists).value_or(QString()), QString::fromUtf8(r.says));
    }
    EXPECT_EQ(store::exchangeHeadwordFault(QStringLiteral("Zeile\neins")).value_or(QString()),
              QStringLiteral("das Stichwort enthält einen Zeilenumbruch oder ein Steuerzeichen"));
    EXPECT_EQ(store::exchangeHeadwordFault(QStringLiteral("Haus ")).value_or(QString()),
              QStringLiteral("das Stichwort beginnt oder endet mit einem Leerzeichen"));
    EXPECT_FALSE(store::exchangeHeadwordFault(QStringLiteral("Haus_und_Hof")));
}

// Notes are found through the stored notes' collation keys: equal under
// the German collation (composed and decomposed forms) counts as present,
// a case twin does not, and the work takes a fixed number of statements
// however many notes there are.
TEST(UserDictionaryImport, NotesAreMatchedByCollationWithoutAQueryPerNote) {
    FixtureSql fixture;
    fixture.user = QStringLiteral("INSERT INTO cuWBNotizen (lfd_Nr, Notiz) VALUES (3, 'Caf' || char(233)), (4, 'Plural');");
    StoreKit kit(fixture);
    kit.open();
    QByteArray notes = "{\"A\":1,\"B\":\"Cafe\\u0301\"},{\"A\":2,\"B\":\"plural\"},{\"A\":3,\"B\":\"Plural\"}";
    for (int i = 10; i < 400; ++i) notes += QStringLiteral(",{\"A\":%1,\"B\":\"Notiz %1\"}").arg(i).toUtf8();
    const auto doc = docOf("{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[" + notes +
                           "],\"cuWB\":[],\"cuWBKuerzel\":[]}");
    auto c = kit.store->connection();
    const quint64 before = c->statementsPrepared();
    Importer imp(kit);
    const auto out = imp.run(*doc);
    EXPECT_LT(c->statementsPrepared() - before, 40u);
    EXPECT_TRUE(out.summary.startsWith(QStringLiteral("Von 393 Notizen waren 2 vorhanden und 391 wurden übernommen.")))
        << out.summary.toStdString();
    auto st = c->prepare(QStringLiteral("SELECT lfd_Nr FROM cuWBNotizen WHERE Notiz = 'plural'"));
    ASSERT_TRUE(st.step());
    EXPECT_GT(st.int64("lfd_Nr"), 4);
}

TEST(UserDictionaryImport, StampsAreReadAtFixedPositions) {
    EXPECT_TRUE(store::exchangeStamp(QStringLiteral("2024-02-29 23:59:59")));
    EXPECT_FALSE(store::exchangeStamp(QStringLiteral("2023-02-29 10:00:00")));
    EXPECT_FALSE(store::exchangeStamp(QStringLiteral("2024-01-01 24:00:00")));
    EXPECT_FALSE(store::exchangeStamp(QStringLiteral("2024-01-01")));
    EXPECT_FALSE(store::exchangeStamp(QStringLiteral("0000-01-01 10:00:00")));
    EXPECT_EQ(*store::exchangeStamp(QStringLiteral("2024-05-01 10:00:01")) -
                  *store::exchangeStamp(QStringLiteral("2024-05-01 10:00:00")),
              1);
}

// ------------------------------------------------------------ statistics

TEST(DictionaryStatistics, FieldsAreCompactedInChosenOrder) {
    using F = store::StatistikFeld;
    EXPECT_EQ(store::statistikFelder(2, 2, 4, 4), (QVector<F>{F::Land}));
    EXPECT_EQ(store::statistikFelder(0, 4, 3, 4), (QVector<F>{F::System, F::Region}));
    EXPECT_EQ(store::statistikFelder(3, 2, 1, 0), (QVector<F>{F::Region, F::Land, F::Sprache, F::System}));
}

TEST(DictionaryStatistics, MainDictionaryGroupsOrderedByTheChosenFields) {
    StoreKit kit(dictionaryFixture());
    kit.open();
    auto c = kit.store->connection();
    const auto s = store::MaskeWoerterbuch_StatistikNeu(*c, 1, 0, 4, 4, true, QLocale(QLocale::German));
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(s->wortZeile, QStringLiteral("Version: 2026-01-31 (Grundwortschatz),  Stichwörter: 10"));
    EXPECT_EQ(s->kuerzelZeile, QStringLiteral("Anzahl der Stenogramme/Kürzel: 20"));
    EXPECT_EQ(s->spalten, (QStringList{"Sprache", "System", "Stufe 1", "Stufe 2", "Stufe 3"}));
    // zxx rows are left out; rows are ordered by language, then system.
    QStringList got;
    for (const auto& r : s->zeilen) got << r.join(QLatin1Char('|'));
    ASSERT_GE(got.size(), 3);
    EXPECT_TRUE(got[0].startsWith(QStringLiteral("deu|")));
    EXPECT_TRUE(got.last().startsWith(QStringLiteral("fra|")));
    for (const QString& r : got) EXPECT_FALSE(r.startsWith(QStringLiteral("zxx")));
    // Land only, with zxx counted: a blank country reads "---".
    const auto land = store::MaskeWoerterbuch_StatistikNeu(*c, 2, 2, 4, 4, true);
    ASSERT_TRUE(land.ok());
    EXPECT_EQ(land->spalten, (QStringList{"Land", "Stufe 1", "Stufe 2", "Stufe 3"}));
    EXPECT_EQ(land->zeilen.first().first(), QStringLiteral("---"));
}

TEST(DictionaryStatistics, UserDictionaryLinesAndEmptyGrid) {
    StoreKit kit(dictionaryFixture());
    kit.open();
    auto c = kit.store->connection();
    const auto s = store::MaskeWoerterbuch_StatistikNeu(*c, 0, 1, 2, 3, false, QLocale(QLocale::German));
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->wortZeile, QStringLiteral("Anzahl der Stichwörter: 3"));
    EXPECT_EQ(s->kuerzelZeile, QStringLiteral("Anzahl der Stenogramme/Kürzel: 3,  Stand: 2024-03-27"));
    EXPECT_EQ(s->spalten.size(), 7);
    StoreKit empty;
    empty.open();
    auto e = empty.store->connection();
    const auto none = store::MaskeWoerterbuch_StatistikNeu(*e, 0, 1, 2, 3, false);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none->kuerzelZeile, QStringLiteral("Anzahl der Stenogramme/Kürzel: 0"));
    EXPECT_EQ(none->spalten, QStringList{QStringLiteral("Keine Einträge vorhanden.")});
    EXPECT_TRUE(none->keineEintraege());
}

// What each group counts: a row per level it is valid at, a row valid at no
// level still shows its group, zxx only without the language field, a blank
// country as "---" and a NULL one empty, a system without its row only in
// the abbreviation line.
TEST(DictionaryStatistics, GroupsCountTheRowsOfEachLevel) {
    FixtureSql f;
    f.data = QStringLiteral("INSERT INTO StSystem VALUES (2, 'Stolze');");
    f.user = QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (1, 'Wort');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(1, 1, 0, 1, -1, 0, -1, 'a', 'deu', ' ', ' ', 'de', 'K1', '2024-04-01 10:00:00', ' '),"
        "(2, 1, 0, 1, 0, 0, 0, 'b', 'deu', NULL, ' ', 'de', 'K2', '2025-02-03 10:00:00', ' '),"
        "(3, 1, 0, 1, -1, -1, -1, 'c', 'zxx', ' ', ' ', 'de', 'K3', '2024-04-01 10:00:00', ' '),"
        "(4, 1, 0, 9, -1, -1, -1, 'd', 'deu', ' ', ' ', 'de', 'K4', '2024-04-01 10:00:00', ' '),"
        "(5, 1, 0, 2, -1, 0, 0, 'e', 'eng', 'AUT', '9', 'de', 'K5', '2024-04-01 10:00:00', ' ');");
    StoreKit kit(f);
    kit.open();
    auto c = kit.store->connection();
    auto rowsOf = [](const store::Statistik& s) {
        QStringList got;
        for (const auto& r : s.zeilen) got << r.join(QLatin1Char('|'));
        return got;
    };
    const auto s = store::MaskeWoerterbuch_StatistikNeu(*c, 0, 1, 2, 4, false, QLocale(QLocale::German));
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(s->kuerzelZeile, QStringLiteral("Anzahl der Stenogramme/Kürzel: 5,  Stand: 2025-02-03"));
    EXPECT_EQ(s->spalten, (QStringList{"System", "Sprache", "Land", "Stufe 1", "Stufe 2", "Stufe 3"}));
    EXPECT_EQ(rowsOf(s.value()), (QStringList{"DEK|deu||0|0|0", "DEK|deu|---|1|0|1", "Stolze|eng|AUT|1|0|0"}));

    const auto land = store::MaskeWoerterbuch_StatistikNeu(*c, 2, 4, 4, 4, false);
    ASSERT_TRUE(land.ok()) << land.error().toStdString();
    EXPECT_EQ(rowsOf(land.value()), (QStringList{"|0|0|0", "---|2|1|2", "AUT|1|0|0"}));
}

TEST(DictionaryStatistics, ThousandsAreGroupedByTheLocale) {
    StoreKit kit;
    kit.open();
    {
        auto c = kit.store->connection();
        ASSERT_TRUE(c->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                           "12345) INSERT INTO cuWB (Wort) SELECT 'w' || i FROM n"))
                        .ok());
    }
    auto c = kit.store->connection();
    const auto s = store::MaskeWoerterbuch_StatistikNeu(*c, 0, 4, 4, 4, false, QLocale(QLocale::German));
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s->wortZeile, QStringLiteral("Anzahl der Stichwörter: 12.345"));
}

} // namespace
} // namespace qw::test
