#include "StoreKit.h"
#include "DictionaryFixture.h"

#include "store/DictionaryStatistics.h"
#include "store/UserDictionaryExchange.h"
#include "support/ExternalTools.h"

#include <QSaveFile>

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
    ExchangeImportOutcome run(const store::ExchangeDocument& doc) {
        store::ExchangeImportRun r{kit.ui, kit.store->AbortRequested, pump, {}, {}, {}, {}};
        r.refreshMs = refreshMs;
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

store::ExchangeDocument docOf(const QByteArray& bytes) {
    auto d = store::readExchangeDocument(bytes, QStringLiteral("x.json"));
    EXPECT_TRUE(d.ok()) << d.error().toStdString();
    return d.ok() ? d.value() : store::ExchangeDocument{};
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
        QSaveFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        ASSERT_TRUE(f.commit());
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

TEST(UserDictionaryImport, RoundTripIntoAnEmptyDictionary) {
    StoreKit source(exchangeFixture());
    source.open();
    const QByteArray bytes = exportOf(source);
    StoreKit target;
    target.open();
    Importer imp(target);
    const auto out = imp.run(docOf(bytes));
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
    const auto out = imp.run(docOf(bytes));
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
    const auto out = imp.run(docOf(bytes));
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
    store::ExchangeDocument doc = docOf(exportOf(kit));
    ASSERT_EQ(doc.rows.size(), 4);
    doc.rows[0].aenderung = QStringLiteral("2024-05-01 10:00:01");  // one second newer
    doc.rows[0].kuerzel = QStringLiteral("neu");
    doc.rows[1].aenderung = QStringLiteral("2024-05-01 11:00:00");  // a day older
    doc.rows[1].kuerzel = QStringLiteral("alt");
    doc.rows[2].kuerzel = QStringLiteral("gleich");                 // same stamp
    Importer imp(kit);
    const auto out = imp.run(doc);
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
    const auto out = imp.run(docOf(bytes));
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
        "\"cuWBKuerzel\":[{\"A\":1,\"B\":1,\"C\":9,\"H\":\"a\",\"M\":\"X1\"},{\"A\":2,\"B\":42,\"H\":\"b\"}]}";
    Importer imp(kit);
    const auto out = imp.run(docOf(bytes));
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
    const auto out = imp.run(doc);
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
    imp.run(docOf(bytes));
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
    imp.run(doc);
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
    const std::vector<Case> cases{
        {"deep nesting", head + QByteArray(100000, '[') + QByteArray(100000, ']') + tail, "kein gültiges JSON"},
        {"10 MB string", head + "[{\"A\":1,\"B\":\"" + QByteArray(10'000'000, 'x') + "\"}]" + tail, "länger als"},
        {"text for a number", head + "[{\"A\":\"1\",\"B\":\"x\"}]" + tail, "keine ganze Zahl"},
        {"number for a text", head + "[{\"A\":1,\"B\":7}]" + tail, "kein Text"},
        {"record no object", head + "[3]" + tail, "kein Objekt"},
        {"bad stamp", good.left(good.indexOf("2024-05-01 10:00:00")) + "2024-13-01 10:00:00" +
                          good.mid(good.indexOf("2024-05-01 10:00:00") + 19), "kein Datum"},
        {"truncated", good.left(good.size() / 2), "kein gültiges JSON"},
        {"old version", QByteArray(good).replace("2024-03-27", "2023-10-22"), "falsche Version.\n[2023-10-22]"},
        {"missing key", QByteArray(good).replace("\"cuWBNotizen\"", "\"cuWBNotes\""), "falsche Version"},
        {"no object", "[1,2]", "falsche Version"},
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
    // Too large: refused before it is read.
    const QString big = kit.tmp.filePath(QStringLiteral("Gross.json"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(store::MaxExchangeFileBytes + 1));
    }
    const auto doc = store::readExchangeFile(big);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), QStringLiteral("Die Datei [Gross.json] ist größer als 64 MiB und wird nicht eingelesen."));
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
