/*
 * Exercises the two in-memory caches behind a DataStore, one for the dictionaries and one for
 * outline curves. The first two tests work on KeyOffset and OutlineRowCache directly; the others
 * build fixture databases from SQL text, start a StoreKit and switch a cache on. Loading runs as a
 * task, so waitForTasks has to return before the final state, contents and recorded dialogs are
 * compared. Contents are read through snapshot, while lookups and lists go through the store,
 * which answers by statement or from the cache. Some tests act in the middle of a load, from a
 * progress event or on a second thread.
 */
#include "DictionaryFixture.h"

#include <atomic>
#include <thread>

using namespace qw;
using namespace qw::test;
using qw::store::CacheState;
using qw::store::DataStore;
using qw::store::DictionaryCaches;
using qw::store::StenogrammListeAnfrage;
using qw::store::Treffer;

namespace {

// Copies inside the callback, so the checks can go on after the read has ended and whatever the
// cache does next. The copy starts empty and stays so if the callback is not run; an empty result
// can therefore also mean that the cache is off.
DictionaryCaches snapshot(const DataStore& store) {
    DictionaryCaches copy;
    store.caches().readDictionaryCaches([&](const DictionaryCaches& c) { copy = c; });
    return copy;
}

// Asks by headword number alone and leaves the other request fields at their defaults. A number of
// 0 stands for no headword in that dictionary.
StenogrammListeAnfrage rowsOf(quint32 user, quint32 main) {
    StenogrammListeAnfrage a;
    a.userHeadword = user;
    a.mainHeadword = main;
    return a;
}

} // namespace

// The offset is n times 2^25 in unsigned 32-bit arithmetic. 127 * 33554432 = 4261412864 still
// fits, but 128 * 33554432 is 2^32 and wraps to 0, so row 128 would get the key of row 0. This is
// where the limit of 128 keyed rows for a headword comes from.
TEST(DictionaryCache, KeyOffsetOfTheNthRow) {
    EXPECT_EQ(KeyOffset(0), 0u);
    EXPECT_EQ(KeyOffset(1), 33554432u);
    EXPECT_EQ(KeyOffset(1), 0x2000000u);
    EXPECT_EQ(KeyOffset(127), 4261412864u);
    EXPECT_EQ(KeyOffset(127), 0xFE000000u);
    EXPECT_EQ(KeyOffset(128), 0u);
    EXPECT_EQ(KeyOffset(129), KeyOffset(1));
}

// A row's key is its headword number plus KeyOffset(row). Row 1 of headword 5 and row 0 of
// headword 33554437 both come to 33554437, so a cache that went by the key alone would mix up the
// two headwords.
TEST(DictionaryCache, RowCacheKeepsLargeHeadwordNumbersApart) {
    OutlineRowCache cache;
    TDictWBKuerzelEintrag a, b;
    a.nrDB = 1;
    b.nrDB = 2;
    const quint32 small = 5, large = 5 + (quint32(1) << 25);  // large would meet small's second key
    ASSERT_TRUE(cache.add(small, 0, a));
    ASSERT_TRUE(cache.add(small, 1, a));
    ASSERT_TRUE(cache.add(large, 0, b));
    EXPECT_EQ(cache.find(large, 0)->nrDB, 2u);
    // Headword 33554437 has one row only. A lookup of its row 1 must end with a null pointer and
    // not run into a row stored for another headword.
    EXPECT_EQ(cache.find(large, 1), nullptr);
    EXPECT_EQ(cache.find(small, 1)->nrDB, 1u);
    // The shared key belongs to headword 5 here, so the row of the large number has to be held
    // apart from it. size() still counts that row: two for headword 5 and one for the large number
    // make 3.
    EXPECT_EQ(cache.keyed().value(small + KeyOffset(1)).nrDB, 1u);
    // Index 128 has the same key as row 0, so add has to refuse it even before asking whether the
    // rows come in order.
    EXPECT_FALSE(cache.add(small, 128, a));
    EXPECT_FALSE(cache.add(large, 5, b));  // rows come in order
    EXPECT_EQ(cache.size(), 3);
    // replaceRows exchanges the whole set and does not merge: headword 5 had rows 0 and 1, gets a
    // single new one, and its old row 1 is gone afterwards. An empty result is the good case.
    EXPECT_EQ(cache.replaceRows(small, {b}), QVector<int>{});
    EXPECT_EQ(cache.find(small, 0)->nrDB, 2u);
    EXPECT_EQ(cache.find(small, 1), nullptr);
}

TEST(DictionaryCache, LoadsHeadwordsNotesAndRowsInLevelOrder) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    loadDictionaryCaches(store);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);
    EXPECT_TRUE(store.caches().DictionaryCacheLoaded());
    const DictionaryCaches c = snapshot(store);
    // The main dictionary has 10 words and the user dictionary 3. Tag and Sprachen are in both and
    // share one entry each, which leaves 10 + 1 = 11.
    EXPECT_EQ(c.headwords.size(), 11);
    // An entry holds the main number first and the user number second; 0 marks the dictionary that
    // lacks the word.
    EXPECT_EQ(c.headwords.value(QStringLiteral("Tag")), (TDictStichwortEintrag{3, 3}));
    EXPECT_EQ(c.headwords.value(QStringLiteral("Eigenwort")), (TDictStichwortEintrag{0, 11}));
    EXPECT_EQ(c.headwords.value(QStringLiteral("Haus")), (TDictStichwortEintrag{1, 0}));
    EXPECT_EQ(c.mainNotes.value(2), QStringLiteral("Verb, Infinitiv"));
    EXPECT_EQ(c.userNotes.value(1), QStringLiteral("Benutzernotiz"));
    EXPECT_EQ(c.mainRows.size(), 20);
    EXPECT_EQ(c.userRows.size(), 3);

    // Headword 7: rows for level 3, for levels 1 and 2, for level 2, then two for level 1.
    const quint32 h = 7;
    // The keys are 7, 7 + 2^25, 7 + 2 * 2^25 and so on, and the rows lie under them in the order
    // in which a list shows them. Walking n upwards therefore gives the list, and the first key
    // that is not there ends it.
    QList<quint32> order;
    for (int n = 0; n < 5; ++n) order << c.mainRows.keyed().value(h + KeyOffset(n)).nrDB;
    EXPECT_EQ(order, (QList<quint32>{9, 8, 10, 7, 11}));
    EXPECT_FALSE(c.mainRows.keyed().contains(h + KeyOffset(5)));

    // Key 11 is row 0 of headword 11, as the offset of row 0 is 0. The database marks a level with
    // -1 and the cached row with 1: the stored marks -1, -1, 0 have become 1, 1, 0.
    const TDictWBKuerzelEintrag& e = c.userRows.keyed().value(11);
    EXPECT_EQ(e, (TDictWBKuerzelEintrag{17, QStringLiteral("ei;gen"), QStringLiteral("deu"), QString(), QString(),
                                        QStringLiteral("de"), 1, 1, 0, 1, 0}));
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
    // The loader shows and hides the progress bar.
    EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).back().text, QStringLiteral("hide"));
}

// The second switch-on is answered within the call, so no waitForTasks is needed before its
// message is compared.
TEST(DictionaryCache, SwitchingOnTwiceOnlySaysSo) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    loadDictionaryCaches(store);
    // Drops what the first load recorded, so that the comparison below sees the second switch-on
    // alone.
    kit.ui.clear();
    store.caches().SwitchCacheWBsClick(true);
    EXPECT_EQ(kit.ui.dialogTexts(), QStringList{QStringLiteral("Wörterbücher sind bereits geladen.")});
    store.caches().SwitchCacheWBsClick(false);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_TRUE(snapshot(store).headwords.isEmpty());
    Treffer t;
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));  // by statement again
}

// A single entry that does not fit costs one message and is left out, but the load goes on and
// ends as Loaded. Compare the two tests that follow, where an error ends the whole load.
TEST(DictionaryCache, RowsThatCannotBeCachedAreReportedOneByOne) {
    FixtureSql f;
    // The note table is created anew without a key, so that number 4 can occur twice. Headword
    // 33554437 is 5 + 2^25 and meets the second row key of headword 5. Headword 50 gets 129 rows,
    // one more than can be keyed.
    f.main = QStringLiteral(
        "DROP TABLE WBNotizen; CREATE TABLE WBNotizen (lfd_Nr INTEGER, Notiz TEXT);"
        "INSERT INTO WBNotizen VALUES (4, 'a'), (4, 'b');"
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (5, 'fuenf'), (33554437, 'gross'), (50, 'viele'), (51, 'fuenf');"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Kuerzel) VALUES (1, 5, -1, 'f'), (2, 33554437, -1, 'g1'), "
        "(3, 33554437, -1, 'g2');"
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 129) "
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Kuerzel) SELECT 1000 + i, 50, -1, 'k' || i FROM c;");
    // The word fuenf is doubled here too, under 1 and 2. With 5 and 51 in the main dictionary, the
    // merged entry has to come out as 5 and 1.
    f.user = QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (1, 'fuenf'), (2, 'fuenf'), (3, 'neu');");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    kit.ui.clear();
    loadDictionaryCaches(store);
    // The messages come in the order of loading: main headwords, user headwords, notes, then rows.
    // In 50_128 the second number is the row index counted from 0, so rows 0 to 127 are in and the
    // 129th is refused.
    EXPECT_EQ(kit.ui.dialogTexts(),
              (QStringList{
                  QStringLiteral("Das Stichwort [fuenf] aus dem Hauptwörterbuch konnte nicht in den Cache geladen werden!"),
                  QStringLiteral("Das Stichwort [fuenf] aus dem Benutzerwörterbuch konnte nicht in den Cache geladen werden!"),
                  QStringLiteral("Der Datensatz [4] konnte nicht in den Cache geladen werden!"),
                  QStringLiteral("Das Kürzel [50_128] aus dem Hauptwörterbuch konnte nicht in den Cache geladen werden!"),
              }));
    ASSERT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);
    const DictionaryCaches c = snapshot(store);
    EXPECT_EQ(c.headwords.value(QStringLiteral("fuenf")), (TDictStichwortEintrag{5, 1}));  // the first numbers stay
    EXPECT_EQ(c.mainNotes.value(4), QStringLiteral("a"));

    // Headword numbers from 2^25 on never get another headword's rows.
    auto viaCache = store.StenogrammListe(rowsOf(0, 5));
    auto large = store.StenogrammListe(rowsOf(0, 33554437));
    EXPECT_EQ(rowLines(viaCache), QStringList{QStringLiteral("WB_1;WB;deu; ; ;1;;;DEK;de;f")});
    EXPECT_EQ(rowLines(large),
              (QStringList{QStringLiteral("WB_2;WB;deu; ; ;1;;;DEK;de;g1"), QStringLiteral("WB_3;WB;deu; ; ;1;;;DEK;de;g2")}));
    // Asks the database for the same headword. Equal lists show that the clash of keys cost the
    // large number no row.
    StenogrammListeAnfrage bySql = rowsOf(0, 33554437);
    bySql.useCache = false;
    EXPECT_EQ(store.StenogrammListe(bySql), large);
    // A headword holds at most 128 cached rows.
    EXPECT_EQ(store.StenogrammListe(rowsOf(0, 50)).size(), 128);
}

// Unlike a duplicate, a number that does not fit ends the lookup or the whole load with a message
// that names the value and its column.
TEST(DictionaryCache, HeadwordNumbersBeyondThirtyTwoBitsAreRefused) {
    // 2^32 + 2 cut to 32 bits would be headword 2.
    FixtureSql f;
    // The two numbers are equal in their low 32 bits and have one row each, z and r. A number cut
    // short would show up as a hit for riesig or as row r in the list of headword 2.
    f.main = QStringLiteral(
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (2, 'zwei'), (4294967298, 'riesig');"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Kuerzel) VALUES (1, 2, -1, 'z'), (2, 4294967298, -1, 'r');");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    kit.ui.clear();
    Treffer t;
    EXPECT_FALSE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("riesig"), t));
    EXPECT_EQ(t.TrefferNrWB, 0u);
    EXPECT_EQ(kit.ui.dialogTexts(), QStringList{QStringLiteral("ImWBsuchen:\nDer Wert [4294967298] der Spalte lfd_Nr "
                                                               "ist keine gültige Nummer.")});
    kit.ui.clear();
    loadDictionaryCaches(store);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_EQ(kit.ui.dialogTexts(),
              QStringList{QStringLiteral("WoerterbuecherInDenCacheLaden:\nDer Wert [4294967298] der Spalte lfd_Nr "
                                         "ist keine gültige Nummer.")});
    // The load failed, so this list comes by statement. It has to hold row 1 alone, as row 2
    // belongs to 4294967298.
    EXPECT_EQ(rowLines(store.StenogrammListe(rowsOf(0, 2))), QStringList{QStringLiteral("WB_1;WB;deu; ; ;1;;;DEK;de;z")});
}

TEST(DictionaryCache, LoaderErrorLeavesTheCacheOffAndEmpty) {
    FixtureSql f = dictionaryFixture();
    // The missing table makes a statement fail, which is no matter of a single entry. The loader
    // has to give up the load as a whole and may not leave a half-filled cache behind.
    f.user += QStringLiteral("DROP TABLE cuWBNotizen;");
    StoreKit kit(f);
    kit.make();
    kit.startUp();
    DataStore& store = *kit.store;
    loadDictionaryCaches(store);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_FALSE(store.caches().DictionaryCacheLoaded());
    EXPECT_EQ(kit.dictionaryCacheSwitchOffs, 1);
    // With the cache off the read returns false, which tells the caller to use statements instead.
    EXPECT_FALSE(store.caches().readDictionaryCaches([](const DictionaryCaches&) {}));
    const QStringList texts = kit.ui.dialogTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("WoerterbuecherInDenCacheLaden:\n"))) << texts[0].toStdString();
    EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).back().text, QStringLiteral("hide"));
    // Readers take the statements and still find every word.
    Treffer t;
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Eigenwort"), t));
    // Switching on again loads afresh.
    kit.ui.clear();
    // The table is still missing, so this load fails as well and gives one message of its own. The
    // state was Off, so the switch-on was not turned away as already done.
    store.caches().SwitchCacheWBsClick(true);
    store.waitForTasks();
    EXPECT_EQ(kit.ui.dialogTexts().size(), 1);
}

TEST(DictionaryCache, ReadersUseStatementsWhileTheLoaderRuns) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    std::atomic<int> seen{0};
    // The loader's first progress range comes while it loads: look up from there.
    kit.ui.onEvent([&](const ScriptedUi::Event& e) {
        // The kind is tested before fetch_add, so seen counts range events only and the body runs
        // for the first of them. The check of seen after the load proves that the body ran at all.
        if (e.kind != QLatin1String("setProgressRange") || seen.fetch_add(1) != 0) return;
        EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Loading);
        // DictionaryCacheLoaded is true in the Loading state already, so it does not tell whether
        // the contents can be read. Code that needs to know that has to look at
        // dictionaryCacheState.
        EXPECT_TRUE(store.caches().DictionaryCacheLoaded());
        // A count that rises during the lookup proves that the answer came from the database and
        // not from the cache being filled.
        const quint64 before = store.connection()->statementsPrepared();
        Treffer t;
        EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));
        EXPECT_EQ(t.TrefferNrWB, 1u);
        EXPECT_GT(store.connection()->statementsPrepared(), before);
    });
    loadDictionaryCaches(store);
    // The handler refers to the local seen, which is destroyed before kit because it was declared
    // later. Taking the handler out keeps an event during teardown from reaching a dead object.
    kit.ui.onEvent({});
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);
}

// Switching off in mid-load is no error. The loader has to finish without a message and without
// putting its data in place after the switch, and waitForTasks has to return.
TEST(DictionaryCache, SwitchingOffWhileLoadingEndsTheLoadCleanly) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    bool once = false;
    kit.ui.onEvent([&](const ScriptedUi::Event& e) {
        if (e.kind == QLatin1String("setProgressRange") && !once) {
            // Set before the call, so that a range event raised by the switch itself cannot switch
            // a second time.
            once = true;
            store.caches().SwitchCacheWBsClick(false);
        }
    });
    loadDictionaryCaches(store);
    kit.ui.onEvent({});
    EXPECT_TRUE(once);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_TRUE(snapshot(store).headwords.isEmpty());
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

TEST(DictionaryCache, ReopenSwitchesBothCachesOff) {
    FixtureSql f = dictionaryFixture();
    // The curve table lies in the data database, not in one of the dictionaries, so this test
    // fills all three databases.
    for (int i = 1; i <= 10; ++i) f.data += QStringLiteral("INSERT INTO WBInhalt VALUES (%1, 'x');").arg(i);
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    loadDictionaryCaches(store);
    store.caches().SwitchCacheStenogrammeClick(true);
    store.waitForTasks();
    ASSERT_EQ(store.caches().outlineCurveCount(), 10);
    // The caches hold rows of the files that were open before, so a reopening has to drop both.
    // Each switch-off callback is expected once, which lets the user interface follow without
    // being told twice.
    store.DBsOeffnen();
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_EQ(store.caches().outlineCacheState(), CacheState::Off);
    EXPECT_EQ(store.caches().outlineCurveCount(), 0);
    EXPECT_EQ(kit.dictionaryCacheSwitchOffs, 1);
    EXPECT_EQ(kit.outlineCacheSwitchOffs, 1);
}

TEST(DictionaryCache, FailedReopenSwitchesTheCachesOffAndTheNextOpeningStartsAfresh) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    loadDictionaryCaches(store);
    ASSERT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);

    // Points the store to a folder whose databases cannot be opened. The caches must go off even
    // though the opening fails, or readers would get words of a dictionary that is no longer open.
    kit.settings.DictionaryFolderSetting = kit.brokenDictionaryFolder();
    store.DBsOeffnen();
    EXPECT_FALSE(store.DatabasesOpen());
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Off);
    EXPECT_EQ(kit.dictionaryCacheSwitchOffs, 1);

    // The next user opens on another folder: its word combinations, no old transfer caches.
    const QString other = kit.tmp.path() + QStringLiteral("/anders");
    ASSERT_TRUE(writeFixtureDatabases(other, FixtureSql{{}, QStringLiteral("INSERT INTO WB (lfd_Nr, Wort) VALUES (9, 'neu_Wort');"), {}}).ok());
    kit.settings.DictionaryFolderSetting = other + QStringLiteral("/");
    kit.ui.clear();
    EXPECT_TRUE(store.ensureOpen());
    // The stored neu_Wort is listed in small letters with its headword number 9. Comparing the
    // whole set also shows that nothing of the first folder is left in it.
    EXPECT_EQ(store.lists.MainWordCombinationSet, (WordCombinationSet{{QStringLiteral("neu_wort"), 9u}}));
    EXPECT_TRUE(kit.hookCalled(QStringLiteral("emptyTransferCaches")));
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

// The edits below change the loaded cache and not the database: number 42 and row 99 are in no
// table, so finding them proves that the answer came from the cache.
TEST(DictionaryCache, EditingChangesTheLoadedCache) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    EXPECT_TRUE(store.caches().cacheUserHeadword(QStringLiteral("Haus"), 40));  // off: nothing to change
    loadDictionaryCaches(store);
    // Haus has a main number but no user number yet, so 40 is accepted. The next call is refused
    // because a user number that is set is not replaced.
    EXPECT_TRUE(store.caches().cacheUserHeadword(QStringLiteral("Haus"), 40));
    EXPECT_FALSE(store.caches().cacheUserHeadword(QStringLiteral("Haus"), 41));
    EXPECT_TRUE(store.caches().cacheUserHeadword(QStringLiteral("Neuwort"), 42));
    EXPECT_TRUE(store.caches().cacheUserNote(9, QStringLiteral("neu")));
    // Note 1 came in with the load, and an existing note is not overwritten either.
    EXPECT_FALSE(store.caches().cacheUserNote(1, QStringLiteral("doppelt")));
    TDictWBKuerzelEintrag row;
    row.nrDB = 99;
    row.Kuerzel = QStringLiteral("n-eu");
    row.Sprache = QStringLiteral("deu");
    row.Stufe1 = 1;
    row.System = 1;
    // The rows go under the number given to Neuwort above; the list below finds them only because
    // the two numbers agree. An empty result means that no row was refused.
    EXPECT_TRUE(store.caches().cacheUserRows(42, {row}).isEmpty());
    Treffer t;
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Neuwort"), t));
    EXPECT_EQ(rowLines(store.StenogrammListe(rowsOf(t.TrefferNrCust, 0))),
              QStringList{QStringLiteral("CU_99;Cust;deu;;;1;;;DEK;;n-eu")});
    // Takes away the user number alone. The entry stays because Haus is a main word as well, and
    // goes from 1 and 40 back to 1 and 0.
    store.caches().uncacheUserHeadword(QStringLiteral("Haus"));
    const DictionaryCaches c = snapshot(store);
    EXPECT_EQ(c.headwords.value(QStringLiteral("Haus")), (TDictStichwortEintrag{1, 0}));
}

// Lookups on a second thread while the cache loads: each answer is right,
// first by statement, then from the cache.
TEST(DictionaryCacheThreads, LookupsDuringALoad) {
    FixtureSql f;
    // Headword number, word and code share one number, so the reader can work out the right answer
    // for any n without a table: 38 gives wort38 and k38.
    f.main = QStringLiteral(
        "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3000) "
        "INSERT INTO WB (lfd_Nr, Wort) SELECT i, 'wort' || i FROM c;"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel) SELECT lfd_Nr, lfd_Nr, -1, -1, -1, "
        "'k' || lfd_Nr FROM WB;");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, done{0}, afterLoad{0};
    std::thread reader([&] {
        // After stop is set the loop goes on until 200 more lookups have ended, so that the loaded
        // cache is really used and not just the statements before it.
        for (int i = 0; !stop || afterLoad < 200; ++i) {
            // 37 and 3000 have no common factor, so 3000 rounds visit each word once, in jumps: 1,
            // 38, 75 and so on.
            const int n = 1 + (i * 37) % 3000;
            Treffer t;
            const bool found = store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("wort%1").arg(n), t);
            const QStringList rows = rowLines(store.StenogrammListe(rowsOf(0, t.TrefferNrWB)));
            // Wrong answers are counted here and checked after the join. A word not found leaves
            // number 0, whose list is empty, so it adds one to the count.
            if (!found || t.TrefferNrWB != quint32(n) ||
                rows != QStringList{QStringLiteral("WB_%1;WB;deu; ; ;1;2;3;DEK;de;k%1").arg(n)})
                ++wrong;
            ++done;
            if (stop) ++afterLoad;
        }
    });
    while (done < 50) std::this_thread::yield();
    store.caches().SwitchCacheWBsClick(true);
    store.waitForTasks();
    // Set only after waitForTasks, so the lookups counted in afterLoad end when the load is over.
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

// ------------------------------------------------ precomputed outlines

TEST(OutlineCache, LoadsEveryPrecomputedOutlineAsStored) {
    QString sql;
    // arg replaces both places of %1, so curve 3 is stored with 3.5 in its text and each curve can
    // be told from the others.
    for (int i = 1; i <= 10; ++i) sql += QStringLiteral("INSERT INTO WBInhalt VALUES (%1, 'm 0 0 c 1 2 3$q$%1.5$');").arg(i);
    sql += QStringLiteral("UPDATE WBInhalt SET Inhalt = '' WHERE lfd_Nr_Kuerzel = 10;");
    StoreKit kit(FixtureSql{sql, {}, {}});
    kit.startUp();
    DataStore& store = *kit.store;
    EXPECT_FALSE(store.caches().outlineCurve(1).has_value());  // off
    store.caches().SwitchCacheStenogrammeClick(true);
    store.waitForTasks();
    EXPECT_EQ(store.caches().outlineCacheState(), CacheState::Loaded);
    EXPECT_EQ(store.caches().outlineCurveCount(), 10);
    EXPECT_EQ(store.caches().outlineCurve(3), QStringLiteral("m 0 0 c 1 2 3$q$3.5$"));
    // An empty stored curve counts as present and comes back as an empty string. Number 11 has no
    // row and gives no value, a difference callers have to keep.
    EXPECT_EQ(store.caches().outlineCurve(10), QString());
    EXPECT_FALSE(store.caches().outlineCurve(11).has_value());

    kit.ui.clear();
    store.caches().SwitchCacheStenogrammeClick(true);
    EXPECT_EQ(kit.ui.dialogTexts(), QStringList{QStringLiteral("Die Stenogrammkurven sind bereits geladen.")});
    // Removes the curve from the cache only; its row stays in the table, so the reload further
    // down brings it back.
    store.caches().removeOutlineCurve(3);
    EXPECT_FALSE(store.caches().outlineCurve(3).has_value());

    // Off and on again reloads the whole table.
    store.caches().SwitchCacheStenogrammeClick(false);
    EXPECT_EQ(store.caches().outlineCurveCount(), 0);
    store.caches().SwitchCacheStenogrammeClick(true);
    store.waitForTasks();
    EXPECT_EQ(store.caches().outlineCurve(3), QStringLiteral("m 0 0 c 1 2 3$q$3.5$"));
}

// A doubled number ends this load as a whole, whereas the dictionary loader reports a doubled
// entry and goes on.
TEST(OutlineCache, DuplicateKeyEndsTheLoadAndLeavesTheCacheOff) {
    QString sql = QStringLiteral("DROP TABLE WBInhalt; CREATE TABLE WBInhalt (lfd_Nr_Kuerzel INTEGER, Inhalt TEXT);");
    // The table is created anew without a key, so that number 2 can be inserted twice, as the
    // second and the fourth row.
    for (int i : {1, 2, 3, 2, 4, 5, 6, 7, 8, 9}) sql += QStringLiteral("INSERT INTO WBInhalt VALUES (%1, 'x');").arg(i);
    StoreKit kit(FixtureSql{sql, {}, {}});
    kit.make();
    kit.startUp();
    DataStore& store = *kit.store;
    kit.ui.clear();
    store.caches().SwitchCacheStenogrammeClick(true);
    store.waitForTasks();
    EXPECT_EQ(kit.ui.dialogTexts(),
              QStringList{QStringLiteral("StenogrammeInDenCacheLaden:\nDer Datensatz [2] ist mehrfach vorhanden.")});
    EXPECT_EQ(store.caches().outlineCacheState(), CacheState::Off);
    EXPECT_EQ(store.caches().outlineCurveCount(), 0);
    // Number 1 occurs once and is sound in itself, but no part of a broken load is kept.
    EXPECT_FALSE(store.caches().outlineCurve(1).has_value());
    EXPECT_EQ(kit.outlineCacheSwitchOffs, 1);
    EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).back().text, QStringLiteral("hide"));
}
