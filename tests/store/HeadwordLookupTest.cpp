/*
 * Checks that headword lookups and abbreviation lists give the same answers by statement, from the
 * loaded cache and through the connection of a RunLookupScope. Two tables of cases, kLookups and
 * listCases, hold the expected answers and are run once for each path, so a new case is tested on
 * all of them. The count of statements prepared on the shared connection shows which path was
 * taken. The remaining tests cover the places where the paths differ, and abort requests, unknown
 * systems and failing statements.
 */
#include "common/UiPort.h"
#include "DictionaryFixture.h"

using namespace qw;
using namespace qw::test;
using qw::store::CacheState;
using qw::store::DataStore;
using qw::store::StenogrammListeAnfrage;
using qw::store::Treffer;

namespace {

// Counts the shared connection only. Tests take it before and after a lookup: an unchanged count
// means that the answer came from elsewhere.
quint64 statementsSoFar(DataStore& store) { return store.connection()->statementsPrepared(); }

// One lookup with its expected answer; number is 0 when the word is not to be found.
struct Lookup {
    const char* name;
    QString buch;
    QString wort;
    bool found;
    quint32 number;
};

// Words are matched by their exact text, so Haus and haus are two headwords and HAUS is none. The
// dictionary of the last entry matters as well, because one test expects it in AktuellesBuch after
// a full pass.
const Lookup kLookups[] = {
    {"capitalised headword", QStringLiteral("WB"), QStringLiteral("Haus"), true, 1},
    {"its small-letter twin", QStringLiteral("WB"), QStringLiteral("haus"), true, 2},
    {"a case that is no headword", QStringLiteral("WB"), QStringLiteral("HAUS"), false, 0},
    {"main-only word probed in the user dictionary", QStringLiteral("cuWB"), QStringLiteral("Haus"), false, 0},
    {"word in both, main", QStringLiteral("WB"), QStringLiteral("Tag"), true, 3},
    {"word in both, user", QStringLiteral("cuWB"), QStringLiteral("Tag"), true, 3},
    {"user-only word", QStringLiteral("cuWB"), QStringLiteral("Eigenwort"), true, 11},
    {"user-only word probed in the main dictionary", QStringLiteral("WB"), QStringLiteral("Eigenwort"), false, 0},
    {"the empty word", QStringLiteral("WB"), QString(), false, 0},
    {"stored quote substitute", QStringLiteral("WB"), QStringLiteral("¯Zitat¯"), true, 5},
    {"typed quotes are not the stored form", QStringLiteral("WB"), QStringLiteral("\"Zitat\""), false, 0},
    {"stored bracket and brace substitutes", QStringLiteral("WB"), QStringLiteral("ÕgeschweiftõÐeckigð"), true, 6},
    {"apostrophe, ampersand and exclamation mark", QStringLiteral("WB"), QStringLiteral("O'Neill & Co!"), true, 4},
    {"SQL in a word finds nothing", QStringLiteral("WB"), QStringLiteral("x' OR '1'='1"), false, 0},
};

// Runs every lookup; the other dictionary's number keeps a mark.
std::vector<std::pair<bool, Treffer>> runLookups(DataStore& store) {
    std::vector<std::pair<bool, Treffer>> out;
    for (const Lookup& l : kLookups) {
        // 77 goes into TrefferNrWB and 88 into TrefferNrCust. A lookup writes only the number of
        // the dictionary it was asked for, with 0 for a miss, so the mark in the other field has
        // to survive.
        Treffer t{77, 88};
        const bool found = store.ImWBsuchen(l.buch, l.wort, t);
        out.emplace_back(found, t);
    }
    return out;
}

// One request with the row lines expected for it, in their order.
struct ListCase {
    const char* name;
    StenogrammListeAnfrage request;
    QStringList rows;
};

// With exact false, level is an upper bound and rows of lower levels are listed too; with exact
// true only rows marked for that very level count. The system filter keeps its default, which
// leaves out rows of the second system.
StenogrammListeAnfrage ask(quint32 user, quint32 main, int level, bool exact = false, QString l1 = {}, QString l2 = {},
                           QString note = {}) {
    StenogrammListeAnfrage a;
    a.userHeadword = user;
    a.mainHeadword = main;
    a.level = level;
    a.StufeBeachten = exact;
    a.language1 = std::move(l1);
    a.language2 = std::move(l2);
    a.noteText = std::move(note);
    return a;
}

std::vector<ListCase> listCases() {
    // Takes its own copy of the request and opens it to every system; headword 1 then shows row 19
    // besides row 1.
    auto all = [](StenogrammListeAnfrage a) {
        a.filterSystem = false;
        return a;
    };
    const QString deu = QStringLiteral("deu"), eng = QStringLiteral("eng");
    // With a note text, only the leading rows that share the first row's levels are searched. For
    // headword 9 these are rows 16 and 17: Verb is found in the note of 17, and that row alone is
    // listed. Substantiv belongs to row 18 at another level, so nothing matches and all three rows
    // stay. A list of one row is not filtered. A language request also keeps zxx rows, and the
    // second language is tried only when the first gives nothing.
    return {
        {"both numbers 0", ask(0, 0, 3), {}},
        {"one main row", ask(0, 1, 3), {QStringLiteral("WB_1;WB;deu; ; ;1;2;3;DEK;de;h-au-s")}},
        {"without the system filter, ties by row number", all(ask(0, 1, 3)),
         {QStringLiteral("WB_1;WB;deu; ; ;1;2;3;DEK;de;h-au-s"), QStringLiteral("WB_19;WB;deu; ; ;1;2;3;STOLZE;de;sys2")}},
        {"semicolon in a code", ask(0, 2, 3), {QStringLiteral("WB_2;WB;deu; ; ;1;;;DEK;de;h-au-s;0.5")}},
        {"user rows come first", ask(3, 3, 3),
         {QStringLiteral("CU_21;Cust;deu; ; ;1;2;3;DEK;de;tag-user"), QStringLiteral("WB_3;WB;deu;DEU;BY;1;2;3;DEK;de;t-a-g")}},
        {"cumulative level 3 in level order", ask(0, 7, 3),
         {QStringLiteral("WB_9;WB;deu; ; ;;;3;DEK;de;s3"), QStringLiteral("WB_8;WB;deu; ; ;1;2;;DEK;de;s12"),
          QStringLiteral("WB_10;WB;deu; ; ;;2;;DEK;de;s2"), QStringLiteral("WB_7;WB;deu; ; ;1;;;DEK;de;s1"),
          QStringLiteral("WB_11;WB;deu; ; ;1;;;DEK;de;s1b")}},
        {"cumulative level 2", ask(0, 7, 2),
         {QStringLiteral("WB_8;WB;deu; ; ;1;2;;DEK;de;s12"), QStringLiteral("WB_10;WB;deu; ; ;;2;;DEK;de;s2"),
          QStringLiteral("WB_7;WB;deu; ; ;1;;;DEK;de;s1"), QStringLiteral("WB_11;WB;deu; ; ;1;;;DEK;de;s1b")}},
        {"exact level 2", ask(0, 7, 2, true),
         {QStringLiteral("WB_8;WB;deu; ; ;1;2;;DEK;de;s12"), QStringLiteral("WB_10;WB;deu; ; ;;2;;DEK;de;s2")}},
        {"exact level 1", ask(0, 7, 1, true),
         {QStringLiteral("WB_8;WB;deu; ; ;1;2;;DEK;de;s12"), QStringLiteral("WB_7;WB;deu; ; ;1;;;DEK;de;s1"),
          QStringLiteral("WB_11;WB;deu; ; ;1;;;DEK;de;s1b")}},
        {"first language deu keeps deu and zxx", ask(12, 8, 3, false, deu),
         {QStringLiteral("WB_12;WB;deu; ; ;1;2;3;DEK;de;deu1"), QStringLiteral("WB_14;WB;zxx; ; ;1;2;3;DEK;de;zxx1")}},
        {"no language keeps every language", ask(12, 8, 3),
         {QStringLiteral("CU_22;Cust;eng; ; ;1;2;3;DEK;de;eng-user"), QStringLiteral("WB_12;WB;deu; ; ;1;2;3;DEK;de;deu1"),
          QStringLiteral("WB_13;WB;eng; ; ;1;2;3;DEK;de;eng1"), QStringLiteral("WB_14;WB;zxx; ; ;1;2;3;DEK;de;zxx1"),
          QStringLiteral("WB_15;WB;fra; ; ;1;2;3;DEK;de;fra1")}},
        {"second language when nothing fits the first", ask(12, 0, 3, false, QStringLiteral("fra"), eng),
         {QStringLiteral("CU_22;Cust;eng; ; ;1;2;3;DEK;de;eng-user")}},
        {"the exact row text", ask(11, 0, 2, true), {QStringLiteral("CU_17;Cust;deu;;;1;2;;DEK;de;ei;gen")}},
        {"note in the second of a level run", ask(0, 9, 3, false, {}, {}, QStringLiteral("Verb")),
         {QStringLiteral("WB_17;WB;deu; ; ;;;3;DEK;de;n3b")}},
        {"note in the first row", ask(0, 9, 3, false, {}, {}, QStringLiteral("Plural")),
         {QStringLiteral("WB_16;WB;deu; ; ;;;3;DEK;de;n3a")}},
        {"note after the leading level run keeps every row", ask(0, 9, 3, false, {}, {}, QStringLiteral("Substantiv")),
         {QStringLiteral("WB_16;WB;deu; ; ;;;3;DEK;de;n3a"), QStringLiteral("WB_17;WB;deu; ; ;;;3;DEK;de;n3b"),
          QStringLiteral("WB_18;WB;deu; ; ;;2;;DEK;de;n2")}},
        {"note test is case-sensitive", ask(0, 9, 3, false, {}, {}, QStringLiteral("verb")),
         {QStringLiteral("WB_16;WB;deu; ; ;;;3;DEK;de;n3a"), QStringLiteral("WB_17;WB;deu; ; ;;;3;DEK;de;n3b"),
          QStringLiteral("WB_18;WB;deu; ; ;;2;;DEK;de;n2")}},
        {"a single row whatever its note", ask(3, 0, 3, false, {}, {}, QStringLiteral("nichts davon")),
         {QStringLiteral("CU_21;Cust;deu; ; ;1;2;3;DEK;de;tag-user")}},
    };
}

// Turns the answer into lines, so that a failed comparison shows readable rows.
QStringList runList(DataStore& store, const StenogrammListeAnfrage& a) { return rowLines(store.StenogrammListe(a)); }

} // namespace

TEST(HeadwordLookup, SameAnswersByStatementAndFromTheCache) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    // Has to run before the load, as the same calls are answered from the cache afterwards.
    const auto bySql = runLookups(store);
    loadDictionaryCaches(store);
    // Without this check a failed load would go unnoticed: the second pass would fall back to
    // statements and compare them with themselves.
    ASSERT_EQ(store.caches().dictionaryCacheState(), CacheState::Loaded);
    const auto fromCache = runLookups(store);
    for (size_t i = 0; i < std::size(kLookups); ++i) {
        const Lookup& l = kLookups[i];
        SCOPED_TRACE(l.name);
        // Both answers are held against the table and not just against each other, so an error
        // common to both paths is found too.
        for (const auto& [found, t] : {bySql[i], fromCache[i]}) {
            EXPECT_EQ(found, l.found);
            const bool main = l.buch == QLatin1String("WB");
            EXPECT_EQ(main ? t.TrefferNrWB : t.TrefferNrCust, l.number);
            EXPECT_EQ(main ? t.TrefferNrCust : t.TrefferNrWB, main ? 88u : 77u);  // the other number is untouched
        }
    }
    EXPECT_EQ(store.lookups().AktuellesBuch(), kLookups[std::size(kLookups) - 1].buch);
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

TEST(HeadwordLookup, ExactCheckWhenTheColumnIgnoresCase) {
    // A headword column that compares without case returns the twins of a
    // word too; only the exact text counts, by statement as from the cache.
    FixtureSql f;
    f.main = QStringLiteral(
        "DROP TABLE WB; CREATE TABLE WB (lfd_Nr INTEGER PRIMARY KEY, Wort TEXT COLLATE deDeNoCase, "
        "Neu INTEGER NOT NULL DEFAULT 0, Laenge INTEGER NOT NULL DEFAULT 0);"
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (1, 'Haus'), (2, 'Straße'), (3, 'strasse');");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    {
        // The block ends the statement and the connection handle before the lookups begin.
        auto db = store.connection();
        // HAUS meets Haus and Strasse meets strasse, but not Straße: the column ignores case and
        // still keeps ß apart from ss. The lookups below thus get candidates whose text differs
        // from the word asked for.
        store::Statement st = db->prepare(QStringLiteral("SELECT group_concat(lfd_Nr) FROM WB WHERE Wort = 'HAUS' OR Wort = 'Strasse'"));
        ASSERT_TRUE(st.step());
        ASSERT_EQ(st.text(0), QStringLiteral("1,3"));  // the column really ignores case
    }
    struct Case {
        QString wort;
        quint32 number;
    };
    // Number 0 marks a spelling that must not be found although the column compares equal, such as
    // haus against Haus.
    const Case cases[] = {{QStringLiteral("Haus"), 1},    {QStringLiteral("haus"), 0},    {QStringLiteral("HAUS"), 0},
                          {QStringLiteral("strasse"), 3}, {QStringLiteral("Strasse"), 0}, {QStringLiteral("Straße"), 2}};
    // The statement pass comes first because the load in the second pass changes the path for
    // good.
    for (bool cached : {false, true}) {
        if (cached) loadDictionaryCaches(store);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.wort.toStdString() + (cached ? " from the cache" : " by statement"));
            Treffer t;
            EXPECT_EQ(store.ImWBsuchen(QStringLiteral("WB"), c.wort, t), c.number != 0);
            EXPECT_EQ(t.TrefferNrWB, c.number);
        }
    }
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

TEST(HeadwordLookup, AbortRequestStopsOnlyTheStatementPath) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    // The word exists, so the miss below is due to the request alone.
    store.AbortRequested = true;
    Treffer t;
    EXPECT_FALSE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));
    loadDictionaryCaches(store);
    // Sets the request again, so that it holds for this lookup whatever the load did to it. A hit
    // is then possible from the cache only, which also shows that the load went through.
    store.AbortRequested = true;
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));
    EXPECT_EQ(t.TrefferNrWB, 1u);
}

TEST(HeadwordLookup, UnopenedDatabasesSetTheAbortRequest) {
    StoreKit kit(dictionaryFixture());
    // The file is removed before the store is made, so the lookup itself meets databases that
    // cannot be opened. It reports a miss and raises the abort request, which lets a longer run
    // stop.
    ASSERT_TRUE(QFile::remove(kit.path(MainDictionaryFileName)));
    DataStore& store = kit.make();
    Treffer t;
    EXPECT_FALSE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));
    EXPECT_TRUE(store.AbortRequested);
}

TEST(AbbreviationRows, SameListsByStatementAndFromTheCache) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    const auto cases = listCases();
    std::vector<QStringList> bySql;
    // Collects the statement answers for all cases before the load, for the same reason as with
    // the headwords: there is one store, and its path changes with the load.
    for (const ListCase& c : cases) bySql.push_back(runList(store, c.request));
    loadDictionaryCaches(store);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(bySql[i], cases[i].rows);
        EXPECT_EQ(runList(store, cases[i].request), cases[i].rows);
    }
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
}

TEST(AbbreviationRows, LanguageFallbackDiffersBetweenThePathsAsDesigned) {
    // The user dictionary has only an "eng" row, the main dictionary "deu" rows.
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    // User headword 12 has an English row only, while main headword 8 has German, English, French
    // and zxx rows. The first language is thus met in one dictionary and not in the other.
    const auto request = ask(12, 8, 3, false, QStringLiteral("deu"), QStringLiteral("eng"));
    // By statement each dictionary falls back to the second language on its own.
    EXPECT_EQ(runList(store, request),
              (QStringList{QStringLiteral("CU_22;Cust;eng; ; ;1;2;3;DEK;de;eng-user"),
                           QStringLiteral("WB_12;WB;deu; ; ;1;2;3;DEK;de;deu1"),
                           QStringLiteral("WB_14;WB;zxx; ; ;1;2;3;DEK;de;zxx1")}));
    // The cache falls back only when both dictionaries gave nothing.
    loadDictionaryCaches(store);
    // The main dictionary gave rows for deu, so the second language is not tried and the user row
    // CU_22 is left out.
    EXPECT_EQ(runList(store, request), (QStringList{QStringLiteral("WB_12;WB;deu; ; ;1;2;3;DEK;de;deu1"),
                                                    QStringLiteral("WB_14;WB;zxx; ; ;1;2;3;DEK;de;zxx1")}));
    // The caller may always ask for statements.
    StenogrammListeAnfrage bySql = request;
    // useCache false takes the statement path although the cache is loaded, and the list has 3
    // rows again.
    bySql.useCache = false;
    EXPECT_EQ(runList(store, bySql).size(), 3);
}

TEST(AbbreviationRows, LoadedCacheAnswersWithoutAStatement) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    loadDictionaryCaches(store);
    const quint64 before = statementsSoFar(store);
    Treffer t;
    // Both lookups share t. The second leaves TrefferNrCust alone, so the list request gets the
    // numbers of both dictionaries.
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Tag"), t));
    EXPECT_TRUE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Tag"), t));
    EXPECT_FALSE(store.StenogrammListe(ask(t.TrefferNrCust, t.TrefferNrWB, 3)).isEmpty());
    EXPECT_EQ(statementsSoFar(store), before);
}

TEST(AbbreviationRows, UnknownSystemIsSkippedWithOneMessage) {
    FixtureSql f = dictionaryFixture();
    // No system has number 7 in the fixture, so the row cannot be given a system name.
    f.main += QStringLiteral("INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_System, Stufe1, Kuerzel) VALUES (30, 10, 7, -1, 'x');");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    StenogrammListeAnfrage a = ask(0, 10, 3);
    // With the filter on, the row would be left out for its system before its unknown number could
    // matter.
    a.filterSystem = false;
    EXPECT_EQ(runList(store, a), QStringList{QStringLiteral("WB_20;WB;deu; ; ;1;2;3;DEK;de;nh")});
    // A second list skips the row again, but the message is not repeated: the dialogs compared
    // below hold it once for both calls.
    EXPECT_EQ(runList(store, a).size(), 1);
    EXPECT_EQ(kit.ui.dialogTexts(),
              QStringList{QStringLiteral("StenogrammListe:\nDas Kurzschriftsystem mit der Nummer [7] ist unbekannt; "
                                         "seine Stenokürzel werden übergangen.")});
}

// A "|" in a stored code reads as ";", by statement and from the cache.
TEST(AbbreviationRows, BarInAStoredCodeReadsAsSemicolon) {
    FixtureSql f = dictionaryFixture();
    f.main += QStringLiteral("INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_System, Stufe1, Kuerzel) VALUES (31, 10, 1, -1, 'a|b;c');");
    StoreKit kit(f);
    kit.startUp();
    DataStore& store = *kit.store;
    // Asks the store anew on each call, so the same lambda gives the statement answer first and
    // the cached one after the load.
    const auto codes = [&] {
        QStringList out;
        for (const auto& r : store.StenogrammListe(ask(0, 10, 1, true))) out << r.code;
        return out;
    };
    // Both rows hold for level 1. nh comes first because it holds for level 3 as well, the order
    // seen in the other lists.
    const QStringList expected{QStringLiteral("nh"), QStringLiteral("a;b;c")};
    EXPECT_EQ(codes(), expected);
    loadDictionaryCaches(store);
    EXPECT_EQ(codes(), expected);
}

TEST(AbbreviationRows, FailingStatementGivesAnEmptyListAndItsMessage) {
    FixtureSql f = dictionaryFixture();
    // The request carries a note text, and the user notes are the missing table. Main headword 3
    // does have a row, but the list stays empty: a failure gives no partial answer.
    f.user += QStringLiteral("DROP TABLE cuWBNotizen;");
    StoreKit kit(f);
    kit.startUp();
    EXPECT_TRUE(kit.store->StenogrammListe(ask(3, 3, 3, false, {}, {}, QStringLiteral("x"))).isEmpty());
    ASSERT_EQ(kit.ui.dialogTexts().size(), 1);
    EXPECT_TRUE(kit.ui.dialogTexts()[0].startsWith(QStringLiteral("StenogrammListe:\n")));
}

TEST(RunLookups, SameAnswersFromTheRunsOwnConnectionOnItsThreadOnly) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    const auto cases = listCases();
    // Taken before the run starts, so that statements prepared while it is set up would count as
    // well.
    const quint64 before = statementsSoFar(store);
    {
        // The scope serves the thread that created it. The inner block decides when it ends, and
        // the checks after the block depend on that.
        store::RunLookupScope run(store.lookups());
        ASSERT_TRUE(run.active());
        for (int pass = 0; pass < 2; ++pass) {  // the second pass is answered from what was remembered
            SCOPED_TRACE(pass);
            const auto found = runLookups(store);
            for (size_t i = 0; i < std::size(kLookups); ++i) {
                SCOPED_TRACE(kLookups[i].name);
                const bool main = kLookups[i].buch == QLatin1String("WB");
                EXPECT_EQ(found[i].first, kLookups[i].found);
                // The marks 77 and 88 are checked here too, as an answer from memory must leave
                // the other dictionary's number alone just like a fresh one.
                EXPECT_EQ(main ? found[i].second.TrefferNrWB : found[i].second.TrefferNrCust, kLookups[i].number);
                EXPECT_EQ(main ? found[i].second.TrefferNrCust : found[i].second.TrefferNrWB, main ? 88u : 77u);
            }
            for (const ListCase& c : cases) {
                SCOPED_TRACE(c.name);
                EXPECT_EQ(runList(store, c.request), c.rows);
            }
        }
        EXPECT_EQ(statementsSoFar(store), before);  // nothing on the shared connection
        // The kept statements block no one else, so the run may still ask the main thread.
        EXPECT_EQ(heldDatabaseLocks(), 0);

        // Another thread keeps the shared connection.
        Treffer t;
        // The main thread touches t only after the join. The count rises now, so the run's
        // connection is not used for lookups of other threads.
        std::thread other([&] { store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t); });
        other.join();
        EXPECT_EQ(t.TrefferNrWB, 1u);
        EXPECT_GT(statementsSoFar(store), before);
    }
    EXPECT_EQ(heldDatabaseLocks(), 0);  // and the count is even after the run
    // The run's answers end with it: a changed dictionary is read anew.
    ASSERT_TRUE(store.connection()->exec(QStringLiteral("UPDATE haupt.WB SET Wort = 'Hütte' WHERE Wort = 'Haus'")).ok());
    Treffer t;
    EXPECT_FALSE(store.ImWBsuchen(QStringLiteral("WB"), QStringLiteral("Haus"), t));
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
}

// An empty user dictionary has no word to find, and a run may remember that for its own length
// only.
TEST(RunLookups, EmptyUserDictionaryAnswersNoWordAndIsSeenAnewByTheNextRun) {
    StoreKit kit(dictionaryFixture());
    kit.startUp();
    DataStore& store = *kit.store;
    // Emptied before the run begins, so the run meets the empty table from its first lookup on.
    ASSERT_TRUE(store.connection()->exec(QStringLiteral("DELETE FROM cust.cuWB")).ok());
    const QString user = QStringLiteral("cuWB"), main = QStringLiteral("WB");
    {
        store::RunLookupScope run(store.lookups());
        ASSERT_TRUE(run.active());
        // The second pass repeats the same questions, so remembered misses are checked along with
        // fresh ones.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            for (const QString& wort : {QStringLiteral("Tag"), QStringLiteral("Eigenwort"), QStringLiteral("Haus")}) {
                SCOPED_TRACE(wort.toStdString());
                Treffer t{77, 88};
                EXPECT_FALSE(store.ImWBsuchen(user, wort, t));
                // A miss sets the number to 0 even when there is nothing to search; the old mark
                // 88 must not pass for a hit.
                EXPECT_EQ(t.TrefferNrCust, 0u);
                EXPECT_EQ(t.TrefferNrWB, 77u);
            }
            Treffer t{77, 88};
            EXPECT_TRUE(store.ImWBsuchen(main, QStringLiteral("Tag"), t));  // the main dictionary is still asked
            EXPECT_EQ(t.TrefferNrWB, 3u);
            EXPECT_EQ(store.lookups().AktuellesBuch(), main);
            EXPECT_FALSE(store.ImWBsuchen(user, QStringLiteral("Tag"), t));
            // AktuellesBuch follows each lookup, also one in the empty dictionary. An early way
            // out for that case has to set it too.
            EXPECT_EQ(store.lookups().AktuellesBuch(), user);
        }
    }
    // The first run has ended with its block, so the next one must find the new word and not go by
    // what was remembered.
    ASSERT_TRUE(
        store.connection()->exec(QStringLiteral("INSERT INTO cust.cuWB (lfd_Nr, Wort) VALUES (11, 'Eigenwort')")).ok());
    store::RunLookupScope run(store.lookups());
    ASSERT_TRUE(run.active());
    Treffer t;
    EXPECT_TRUE(store.ImWBsuchen(user, QStringLiteral("Eigenwort"), t));
    EXPECT_EQ(t.TrefferNrCust, 11u);
    // Only Eigenwort was put back. Tag stays a miss, and its 0 replaces the 11 of the lookup
    // before.
    EXPECT_FALSE(store.ImWBsuchen(user, QStringLiteral("Tag"), t));
    EXPECT_EQ(t.TrefferNrCust, 0u);
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
}
