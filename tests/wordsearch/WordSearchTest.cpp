#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "wordsearch/WordSearch.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace qw;
using namespace qw::wordsearch;

namespace {

// Haus and boot (h, b), klein only in small letters, Leer without outline,
// Tea only in English, Eigen in both dictionaries, Semi with a ";" in its
// code and a note, Stufe with a level-1 and a level-3 outline.
class WordSearch : public ::testing::TestWithParam<bool> {
protected:
    WordSearch() {
        test::FixtureSql f;
        f.data = QStringLiteral(
            "INSERT INTO Sprachen (ID, Ref_Name) VALUES ('deu', 'German'), ('eng', 'English');"
            "INSERT INTO Laender (Alpha3, Alpha2, Land) VALUES ('DEU', 'DE', 'Deutschland');");
        f.main = QStringLiteral(
            "INSERT INTO WB (lfd_Nr, Wort) VALUES (1, 'Haus'), (2, 'boot'), (3, 'klein'), (4, 'Leer'), (5, 'Tea'), "
            "(7, 'Eigen'), (8, 'Stufe'), (9, 'Semi'), (10, 'und');"
            "INSERT INTO WBNotizen (lfd_Nr, Notiz) VALUES (1, 'Halb & halb');"
            "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
            "Sprache, Land, Region, Engine) VALUES "
            "(1, 1, 0, 1, -1, -1, -1, 'h', 'deu', 'DEU', '', 'de'), (2, 2, 0, 1, -1, -1, -1, 'b', 'deu', '', '', 'de'),"
            "(3, 3, 0, 1, -1, -1, -1, 'k', 'deu', '', '', 'de'), (4, 5, 0, 1, -1, -1, -1, 't-e', 'eng', '', '', 'de'),"
            "(6, 7, 0, 1, -1, -1, -1, 'e-m', 'deu', '', '', 'de'), (7, 8, 0, 1, -1, 0, 0, 'st1', 'deu', '', '', 'de'),"
            "(8, 8, 0, 1, 0, 0, -1, 'st3', 'deu', '', '', 'de'), (9, 9, 1, 1, -1, -1, -1, 's;m', 'deu', '', '', 'de'),"
            "(10, 10, 0, 1, -1, -1, -1, '#2.und', 'deu', '', '', 'de');");
        f.user = QStringLiteral(
            "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (1, 'Eigen');"
            "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) VALUES "
            "(1, 1, -1, -1, -1, 'e-u', 'deu');");
        folder = tmp.path() + QStringLiteral("/Programm/");
        const Status s = test::writeFixtureDatabases(folder, f);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        ui.allowDefaultAnswers(true);
        store = std::make_unique<store::DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        store->ZeichenDefinitionenLaden();
        if (GetParam()) {
            store->caches().SwitchCacheWBsClick(true);
            store->waitForTasks();
            EXPECT_EQ(store->caches().dictionaryCacheState(), store::CacheState::Loaded);
        }
    }

    SuchErgebnis search(const QString& text, SuchAnfrage a = {}) {
        a.text = text;
        if (a.sprache.isEmpty()) a.sprache = QStringLiteral("deu - German");
        return stichwortSuchen(*store, a, abort);
    }

    static QStringList ids(const SuchErgebnis& r) {
        QStringList out;
        for (const store::AbbreviationRow& row : r.zeilen) out << row.id();
        return out;
    }

    QTemporaryDir tmp;
    QString folder;
    ScriptedUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
    std::atomic<bool> abort{false};
};

TEST_P(WordSearch, OutcomesAndMarks) {
    struct Case {
        const char* text;
        QStringList rows;     // ids of the grid
        QString vorschlag;    // proposal when the grid is empty
        quint32 sucheMarke;
        quint32 kuerzelMarke;
    };
    const Case cases[] = {
        {"Haus", {"WB_1"}, "", MarkeGruen, MarkeGruen},
        {"Eigen", {"CU_1", "WB_6"}, "", MarkeGruen, MarkeGruen},   // the user's rows first
        {"Tea", {"WB_4"}, "", MarkeGruen, MarkeGruen},             // only in English: retried in any language
        {"Klein", {}, "k", MarkeRot, MarkeRot},                    // found with a small letter only: not exact
        {"Hausboot", {}, "h#b", MarkeRot, MarkeRot},
        {"Haus_boot", {}, "h=b", MarkeRot, MarkeRot},
        {"xHaus", {}, "x#h", MarkeRot, MarkeRot},
        {"Leer", {}, "leer", MarkeOrange, MarkeRot},               // a headword without outline
        {"H", {}, "h", MarkeRot, MarkeRot},                        // one letter
        {"undHaus", {}, "#2.und#h", MarkeRot, MarkeRot},           // a code opening at a height keeps its "#"
        {"Hausund", {}, "h#2.und", MarkeRot, MarkeRot},
        {"xund", {}, "x#2.und", MarkeRot, MarkeRot},
        {"  Haus__ ", {"WB_1"}, "", MarkeGruen, MarkeGruen},       // trimmed, trailing "_" dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SuchErgebnis r = search(QString::fromUtf8(c.text));
        EXPECT_FALSE(r.leer);
        EXPECT_EQ(ids(r), c.rows);
        if (c.rows.isEmpty()) {
            EXPECT_EQ(r.vorschlag, c.vorschlag);
        }
        EXPECT_EQ(r.auswahl, c.rows.isEmpty() ? -1 : 0);
        EXPECT_TRUE(r.markenSetzen);
        EXPECT_EQ(r.sucheMarke, c.sucheMarke);
        EXPECT_EQ(r.kuerzelMarke, c.kuerzelMarke);
        EXPECT_EQ(r.WortSucheStufe, 3);
    }
    EXPECT_EQ(search(QStringLiteral("  Haus__ ")).suchtext, QStringLiteral("Haus"));
    EXPECT_TRUE(ui.unexpected().isEmpty()) << ui.unexpected().join(QLatin1Char('\n')).toStdString();
}

TEST_P(WordSearch, GridRowsCarryTheCodeWithItsSemicolonAndTheNote) {
    const SuchErgebnis r = search(QStringLiteral("Semi"));
    ASSERT_EQ(r.zeilen.size(), 1);
    const QStringList row = gitterZellen(r.zeilen.first());
    ASSERT_EQ(row.size(), GitterSpalten);
    EXPECT_EQ(row.value(SpalteNr), QStringLiteral("WB_9"));
    EXPECT_EQ(row.value(SpalteWbName), QStringLiteral("WB"));
    EXPECT_EQ(row.value(SpalteKuerzel), QStringLiteral("s;m"));
    EXPECT_EQ(positionsText(row, 1, 1), QStringLiteral("deu (1) (2) (3)    1/1"));

    const auto loaded = zeileLaden(*store, row.value(SpalteNr));
    ASSERT_TRUE(loaded.ok());
    ASSERT_TRUE(loaded.value().has_value());
    EXPECT_EQ(loaded.value()->kuerzel, QStringLiteral("s;m"));
    EXPECT_EQ(loaded.value()->notiz, QStringLiteral("Halb & halb"));
    EXPECT_EQ(loaded.value()->stufen, (Stufen{true, true, true}));

    // The proposal keeps the note of the outline it took.
    EXPECT_EQ(search(QStringLiteral("Semiboot")).notiz, QStringLiteral("..."));
    EXPECT_EQ(search(QStringLiteral("bootSemi")).notiz, QStringLiteral("Halb & halb"));
}

TEST_P(WordSearch, LoadingRowsByTheirIds) {
    auto haus = zeileLaden(*store, QStringLiteral("wb_1"));  // the prefix in any case
    ASSERT_TRUE(haus.ok());
    ASSERT_TRUE(haus.value().has_value());
    EXPECT_EQ(haus.value()->land, QStringLiteral("DEU"));
    EXPECT_EQ(haus.value()->notiz, QStringLiteral("..."));
    auto user = zeileLaden(*store, QStringLiteral("CU_1"));
    ASSERT_TRUE(user.ok() && user.value());
    EXPECT_EQ(user.value()->kuerzel, QStringLiteral("e-u"));
    auto missing = zeileLaden(*store, QStringLiteral("WB_999"));
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value().has_value());
    auto wrong = zeileLaden(*store, QStringLiteral("XY_1"));
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(), QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.\n\nBitte kontaktieren "
                                            "Sie den Entwickler. [XY_1]"));
}

TEST_P(WordSearch, LevelRules) {
    // No box ticked: box 1 is ticked and the search runs at level 1.
    SuchAnfrage none;
    none.status = {false, false, false};
    SuchErgebnis r = search(QStringLiteral("Hausboot"), none);
    EXPECT_EQ(r.status, (Stufen{true, false, false}));
    ASSERT_TRUE(r.stufenKaesten);
    EXPECT_EQ(*r.stufenKaesten, (Stufen{true, false, false}));

    // Any level may be searched; the grid then lists every level.
    SuchAnfrage three;
    three.status = {true, true, true};
    r = search(QStringLiteral("Stufe"), three);
    EXPECT_EQ(ids(r), (QStringList{"WB_7", "WB_8"}));  // lower levels first
    EXPECT_FALSE(r.stufenKaesten);                      // the selected row sets them
    EXPECT_EQ(r.WortSucheStufe, 3);

    // The last saved row is selected.
    three.ZuletztGespeicherteKuerzelId = QStringLiteral("WB_8");
    EXPECT_EQ(search(QStringLiteral("Stufe"), three).auswahl, 1);

    // Empty text: no lookups, box 1 only, the marks left alone.
    r = search(QStringLiteral(" \t_"), three);
    EXPECT_TRUE(r.leer);
    EXPECT_FALSE(r.markenSetzen);
    ASSERT_TRUE(r.stufenKaesten);
    EXPECT_EQ(*r.stufenKaesten, (Stufen{true, false, false}));
    EXPECT_TRUE(r.zeilen.isEmpty());
}

TEST_P(WordSearch, HandOverUsesTheTransferLevelAndLanguagesAndNoMarks) {
    SuchAnfrage a;
    a.handOver = true;
    a.WortSucheStufe = 3;       // as a choice leaves it
    a.UebertragungsStufe = 2;
    a.sprache1 = QStringLiteral("eng - English");
    a.sprache2 = QStringLiteral("deu - German");
    SuchErgebnis r = search(QStringLiteral("Tea"), a);
    EXPECT_EQ(ids(r), QStringList{"WB_4"});
    EXPECT_EQ(r.sucheMarke, MarkeKeine);
    EXPECT_EQ(r.kuerzelMarke, MarkeKeine);
    EXPECT_EQ(r.WortSucheStufe, 2);
    ASSERT_TRUE(r.stufenKaesten);
    EXPECT_EQ(*r.stufenKaesten, (Stufen{false, true, false}));

    // No retry in any language during a hand-over.
    a.sprache1 = QStringLiteral("deu");
    a.sprache2 = QString();
    r = search(QStringLiteral("Tea"), a);
    EXPECT_TRUE(r.zeilen.isEmpty());
    EXPECT_EQ(r.vorschlag, QStringLiteral("tea"));

    // A question at level 3 lists the level-3 rows, whatever level an
    // earlier question left the page at.
    a.WortSucheStufe = 1;
    a.UebertragungsStufe = 3;
    r = search(QStringLiteral("Stufe"), a);
    EXPECT_EQ(ids(r), (QStringList{"WB_7", "WB_8"}));
    EXPECT_EQ(r.WortSucheStufe, 3);
}

// A pasted paragraph is cut to the length the transfer gives a word.
TEST_P(WordSearch, ALongTextIsCutToOneHundredCharacters) {
    const QString text = QStringLiteral("Hausboot").repeated(125);
    const SuchErgebnis r = search(text);
    EXPECT_TRUE(r.gekuerzt);
    EXPECT_EQ(r.suchtext, text.left(100));
    EXPECT_EQ(r.vorschlag.count(QLatin1Char('#')), 24);  // twelve Hausboot and a Haus: 25 codes
    EXPECT_FALSE(search(text.left(100)).gekuerzt);
}

TEST_P(WordSearch, ALongWordPreparesEachQueryOnce) {
    if (GetParam()) GTEST_SKIP() << "the caches answer without statements";
    const QString word = QStringLiteral("HausbootHausbootHausbootHausbootHausbootHausboot");  // 48 letters
    const quint64 before = store->connection()->statementsPrepared();
    const SuchErgebnis r = search(word);
    const quint64 prepared = store->connection()->statementsPrepared() - before;
    EXPECT_EQ(r.vorschlag.count(QLatin1Char('#')), 11);
    // Thousands of lookups; the statements are kept for the whole search.
    EXPECT_LT(prepared, 20u) << prepared;
}

INSTANTIATE_TEST_SUITE_P(Caches, WordSearch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Loaded" : "Off"; });

TEST(WordSearchChecks, FieldRules) {
    store::ReferenceLists lists;
    lists.LanguageDictionary.insert(QStringLiteral("deu"), QStringLiteral("German"));
    lists.CountryDictionary.insert(QStringLiteral("---"), QString());
    lists.CountryDictionary.insert(QStringLiteral("DEU"), QStringLiteral("Deutschland"));
    EXPECT_TRUE(spracheGueltig(lists, QStringLiteral("DEU")));
    EXPECT_FALSE(spracheGueltig(lists, QStringLiteral("deu ")));          // not trimmed
    EXPECT_FALSE(spracheGueltig(lists, QStringLiteral("deu - German")));
    EXPECT_TRUE(landGueltig(lists, QStringLiteral("deu [de]")));          // first three, in capitals
    EXPECT_TRUE(landGueltig(lists, QStringLiteral("---")));
    EXPECT_FALSE(landGueltig(lists, QStringLiteral("xyz")));

    ReplacementRules rules;
    rules.insert(0, TErsetzung{QStringLiteral("ab"), QStringLiteral("x")});
    rules.insert(1, TErsetzung{QStringLiteral("x"), QStringLiteral("y")});
    EXPECT_EQ(kuerzelBereinigen(QStringLiteral(" ab "), rules), QStringLiteral("y"));
    EXPECT_EQ(rautenLoeschen(QStringLiteral("a#b#c ")), QStringLiteral("a b c"));
    EXPECT_EQ(kontrollKuerzel(QStringLiteral("  ")), QStringLiteral(".P"));
    EXPECT_EQ(kontrollKuerzel(QStringLiteral(" h ")), QStringLiteral("h"));
    EXPECT_EQ(suchtextBereinigen(QStringLiteral("\tHaus_boot__ ")), QStringLiteral("Haus_boot"));

    // The cut: at 100 characters, never inside a character, then trimmed again.
    struct Cut {
        QString text;
        QString result;
        bool cut;
    };
    const QString hundred = QString(100, QLatin1Char('a'));
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const Cut cuts[] = {
        {QStringLiteral("  ") + hundred + QStringLiteral("  "), hundred, false},
        {hundred + QLatin1Char('b'), hundred, true},
        {QString(99, QLatin1Char('a')) + clef, QString(99, QLatin1Char('a')), true},
        {QString(98, QLatin1Char('a')) + QStringLiteral("__bc"), QString(98, QLatin1Char('a')), true},
    };
    for (const Cut& c : cuts) {
        bool cut = false;
        EXPECT_EQ(suchtextBereinigen(c.text, &cut), c.result);
        EXPECT_EQ(cut, c.cut);
    }
}

} // namespace
