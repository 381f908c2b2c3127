#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "wordsearch/Proposal.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

using namespace qw;
using namespace qw::wordsearch;

namespace {

// Haus and boot (codes h and b), klein only in small letters, Leer without
// an outline, Tea only in English, Sys only in a second system, and Eigen in
// both dictionaries.
class Proposal : public ::testing::Test {
protected:
    Proposal() {
        test::FixtureSql f;
        f.data = QStringLiteral(
            "INSERT INTO StSystem (lfd_Nr, StenoSysKurz) VALUES (2, 'Stolze');"
            "INSERT INTO Sprachen (ID, Ref_Name) VALUES ('deu', 'German'), ('eng', 'English');");
        f.main = QStringLiteral(
            "INSERT INTO WB (lfd_Nr, Wort) VALUES (1, 'Haus'), (2, 'boot'), (3, 'klein'), (4, 'Leer'), (5, 'Tea'), "
            "(6, 'Sys'), (7, 'Eigen'), (8, 'Stufe');"
            "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) VALUES "
            "(1, 1, 1, -1, -1, -1, 'h', 'deu'), (2, 2, 1, -1, -1, -1, 'b', 'deu'), (3, 3, 1, -1, -1, -1, 'k', 'deu'),"
            "(4, 5, 1, -1, -1, -1, 't-e', 'eng'), (5, 6, 2, -1, -1, -1, 's2', 'deu'), (6, 7, 1, -1, -1, -1, 'e-m', 'deu'),"
            "(7, 8, 1, -1, 0, 0, 'st1', 'deu'), (8, 8, 1, 0, 0, -1, 'st3', 'deu');");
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
        EXPECT_FALSE(store->startupState().anyFlag());
    }

    Vorschlag propose(const QString& text, VorschlagsAnfrage a = {}) {
        a.text = text;
        return vorschlagBilden(*store, a, abort);
    }

    QTemporaryDir tmp;
    QString folder;
    ScriptedUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
    std::atomic<bool> abort{false};
};

TEST_F(Proposal, SplitsIntoTheLongestHeadwords) {
    struct Case {
        const char* text;
        QString kuerzel;
        int treffer;
        bool ganzGefunden;
        bool ganzMitKuerzel;
    };
    const Case cases[] = {
        {"Haus", "h", 1, true, true},
        {"Hausboot", "h#b", 2, false, false},
        {"Haus_boot", "h=b", 2, false, false},                // a typed blank joins with "="
        {"xHaus", "x#h", 1, false, false},                    // unmatched characters stay
        {"HausbootHaus", "h#b#h", 3, false, false},
        {"Klein", "k", 1, false, false},                      // found only with a small first letter
        {"hausboot", "h#b", 2, false, false},                 // the capitalised retry
        {"HAUSBOOT", "haus#b", 1, false, false},              // second pass: small letters up to the last capital
        {"BOOTx", "b#x", 1, false, false},                    // no lookup starts after the last capital
        {"Leer", "leer", 0, true, false},                     // a headword without outline
        {"Eigen", "e-u", 1, true, true},                      // the user dictionary first
        {"Tea", "t-e", 1, true, true},                        // in normal mode any language for the whole text
        {"Sys", "s2", 1, true, true},                         // rows of every system
        {"Qx", "qx", 0, false, false},
    };
    VorschlagsAnfrage a;
    a.sprache1 = QStringLiteral("deu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Vorschlag v = propose(QString::fromUtf8(c.text), a);
        EXPECT_EQ(v.kuerzel, c.kuerzel);
        EXPECT_EQ(v.treffer, c.treffer);
        EXPECT_EQ(v.WortGanzGefunden, c.ganzGefunden);
        EXPECT_EQ(v.WortGanzMitKuerzel, c.ganzMitKuerzel);
        EXPECT_EQ(v.geraten(), c.treffer > 0);
        EXPECT_FALSE(v.abgebrochen);
    }
    EXPECT_TRUE(ui.dialogTexts().isEmpty());
    EXPECT_TRUE(ui.unexpected().isEmpty());
}

TEST_F(Proposal, HeadwordNumbersOnlyForAWholeHeadwordWithOutline) {
    Vorschlag v = propose(QStringLiteral("Haus"));
    EXPECT_EQ(v.WortSucheNrWB, 1u);
    EXPECT_EQ(v.WortSucheNrCust, 0u);
    v = propose(QStringLiteral("Eigen"));
    EXPECT_EQ(v.WortSucheNrCust, 1u);
    EXPECT_EQ(v.WortSucheNrWB, 0u);
    v = propose(QStringLiteral("Hausboot"));
    EXPECT_EQ(v.WortSucheNrWB, 0u);
    EXPECT_EQ(v.WortSucheNrCust, 0u);
}

// As the transfer asks: its level and languages, no retry in any language,
// only the program's system.
TEST_F(Proposal, LevelLanguageAndSystem) {
    struct Case {
        const char* name;
        const char* text;
        int level;
        bool exact;
        bool systemFilter;
        QString kuerzel;
    };
    const Case cases[] = {
        {"only in another language", "Tea", 1, false, true, "tea"},
        {"only in another system", "Sys", 1, false, true, "sys"},
        {"level 3 takes a level-3 row first", "Stufe", 3, false, true, "st3"},
        {"level 2 takes the level-1 row", "Stufe", 2, false, true, "st1"},
        {"exact level 2 has none", "Stufe", 2, true, true, "stufe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VorschlagsAnfrage a;
        a.WortSucheStufe = c.level;
        a.StufeBeachten = c.exact;
        a.sprache1 = a.sprache2 = QStringLiteral("deu");
        a.normalModus = false;
        a.systemFilter = c.systemFilter;
        EXPECT_EQ(propose(QString::fromUtf8(c.text), a).kuerzel, c.kuerzel);
    }
}

TEST_F(Proposal, ReplacementTables) {
    store->lists.ReplacementRules001 = {{0, {QString(), QStringLiteral("Q")}}, {1, {QStringLiteral("x"), QStringLiteral("y")}}};
    store->lists.ReplacementRules002 = {{0, {QStringLiteral("[y]"), QStringLiteral("[zz]")}}};
    store->lists.ReplacementRules003 = {{0, {QStringLiteral("zz#"), QStringLiteral("Z=")}},
                                        {1, {QStringLiteral("nichts"), QStringLiteral("da")}}};
    Vorschlag v = propose(QStringLiteral("xHaus"));
    EXPECT_EQ(v.kuerzel, QStringLiteral("Z=h"));
    EXPECT_EQ(v.ersetzungen, 3);
    // Only the unmatched runs go through the second table.
    store->lists.ReplacementRules002 = {{0, {QStringLiteral("h"), QStringLiteral("H")}}};
    store->lists.ReplacementRules003.clear();
    v = propose(QStringLiteral("xhHaus"));
    EXPECT_EQ(v.kuerzel, QStringLiteral("yH#h"));
    // A text the tables change is a guess even without a headword.
    store->lists.ReplacementRules001.clear();
    store->lists.ReplacementRules002 = {{0, {QStringLiteral("[qq]"), QStringLiteral("[k-k]")}}};
    v = propose(QStringLiteral("Qq"));
    EXPECT_EQ(v.kuerzel, QStringLiteral("k-k"));
    EXPECT_EQ(v.treffer, 0);
    EXPECT_TRUE(v.geraten());
    // The tables are not used for a whole headword with an outline.
    store->lists.ReplacementRules003 = {{0, {QStringLiteral("h"), QStringLiteral("X")}}};
    EXPECT_EQ(propose(QStringLiteral("Haus")).kuerzel, QStringLiteral("h"));
}

// A typed bracket or brace is held as its substitute, so it never reads as
// a marker of the proposal.
TEST_F(Proposal, TypedBracketsAreNoMarkers) {
    for (const char* text : {"[Haus", "Haus]", "{Haus}", "]Haus["}) {
        SCOPED_TRACE(text);
        const Vorschlag v = propose(QString::fromUtf8(text));
        EXPECT_EQ(v.treffer, 1);
        EXPECT_TRUE(v.kuerzel.contains(QStringLiteral("h"))) << v.kuerzel.toStdString();
        for (QChar c : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('{'), QLatin1Char('}')})
            EXPECT_FALSE(v.kuerzel.contains(c)) << v.kuerzel.toStdString();
    }
}

TEST_F(Proposal, CancelKeepsTheRestAsItIs) {
    abort = true;
    const Vorschlag v = propose(QStringLiteral("Hausboot"));
    EXPECT_TRUE(v.abgebrochen);
    EXPECT_EQ(v.treffer, 0);
    EXPECT_EQ(v.kuerzel, QStringLiteral("hausboot"));
    EXPECT_FALSE(v.geraten());
}

TEST_F(Proposal, Progress) {
    QStringList seen;
    const auto note = [&](int links, int laenge, int pass) { seen << QStringLiteral("%1:%2/%3").arg(pass).arg(links).arg(laenge); };
    VorschlagsAnfrage a;
    a.text = QStringLiteral("Ab");
    vorschlagBilden(*store, a, abort, note);
    EXPECT_EQ(seen, (QStringList{"1:2/2", "1:2/1", "1:1/1", "2:0/2", "2:0/1"}));
}

TEST_F(Proposal, EmptyText) {
    const Vorschlag v = propose(QString());
    EXPECT_TRUE(v.kuerzel.isEmpty());
    EXPECT_FALSE(v.geraten());
}

} // namespace
