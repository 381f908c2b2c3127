/*
 * Checks how neighbouring words become one chain from the dictionary and how signs are joined to
 * the word they touch. Most tests press a memo through the real steps 2 and 3, then read the drawn
 * parts as "text=code", the flags of the single parts, or the entries in StenoListeSammlung. That
 * list outlives a press, which is why the table tests empty it for each case while the counting
 * test relies on it.
 */
#include "ChoiceKit.h"

#include "transfer/ChainsAndJoins.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

class ChainsAndJoins : public ::testing::Test {
protected:
    // Runs forget their text here, so pressing the same memo again still goes through steps 1 to
    // 3; UseCounts switches that off.
    ChoiceRun r;
};

// Parts are linked by "_", but a full stop follows directly: z, ., B gives z._B, not z_._B. The
// number of parts matters too: the no-break space becomes ÿ with two parts and stays with four,
// and "__" stays with three.
TEST(ChainText, Normalised) {
    const QChar nbsp(0x00A0);
    EXPECT_EQ(kettenText({"z", ".", "B"}), QStringLiteral("z._B"));
    EXPECT_EQ(kettenText({"z", ".", "B", "."}), QStringLiteral("z._B."));
    EXPECT_EQ(kettenText({QStringLiteral("a") + nbsp, "b"}), QStringLiteral("aÿ_b"));
    EXPECT_EQ(kettenText({"a", "", "b", "c"}), QStringLiteral("a_b_c"));       // "__" only from four parts on
    EXPECT_EQ(kettenText({"a", "", "b"}), QStringLiteral("a__b"));
    EXPECT_EQ(kettenText({QStringLiteral("a") + nbsp, "b", "c", "d"}), QStringLiteral("a") + nbsp + "_b_c_d");
}

// Mode 1 throughout: words the fixture does not hold get "&p3".
TEST_F(ChainsAndJoins, WordChains) {
    struct Case {
        const char* name;
        QString memo;
        int verbindungen;
        QStringList parts;  // per paragraph
    };
    // The fixture holds both vor_allem and vor_allem_dingen. With the setting at 5 all three words
    // become v-a-d; at 2 the chain ends after the pair, v-a, and dingen is left with &p3.
    const Case cases[] = {
        {"the longest chain wins", "vor allem dingen", 5, {"vor_allem_dingen=v-a-d"}},
        {"two parts", "vor allem", 5, {"vor_allem=v-a"}},
        {"only pairs", "vor allem dingen", 2, {"vor_allem=v-a | dingen=&p3"}},
        {"a comma stops a chain", "vor, allem", 5, {"vor,=&p3(#)ko | allem=&p3"}},
        {"a full stop is taken along", "z. B. Haus", 5, {"z._B.=z-p-b | Haus=h-au-s"}},
        {"the first letter flipped", "Zum Beispiel", 5, {"zum_Beispiel=z-b"}},
        {"a chain and its comma are one token", "zum Beispiel, Haus", 5, {"zum_Beispiel,=z-b#ko | Haus=h-au-s"}},
        {"user combinations", "gute Nacht", 5, {"gute_Nacht=g-n"}},
        {"no chain over a paragraph's end", "Haus vor\r\nallem", 5, {"Haus=h-au-s | vor=&p3", "allem=&p3"}},
        {"own level of the first part", "²vor allem", 5, {"vor_allem=hoch2#v-a"}},
        {"twice", "vor allem vor allem", 5, {"vor_allem=v-a | vor_allem=v-a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.settings.EinstWortVerbindungen = c.verbindungen;
        // press() resets mask and answers but not this list, so entries of the case before would
        // still be there.
        r.session.StenoListeSammlung.clear();
        r.press(c.memo);
        QStringList parts;
        // Going through all paragraphs also catches a wrong number of them, as in the case with
        // the line break, which expects two.
        for (size_t i = 0; i < r.wortketten().size(); ++i) parts << r.parts(i);
        EXPECT_EQ(parts, c.parts);
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    }
    r.settings.EinstWortVerbindungen = 5;
}

TEST_F(ChainsAndJoins, ChainEntriesAndTokenNumbers) {
    r.press(QStringLiteral("zum Beispiel, Haus vor allem"));
    const clsStenoListe e = r.entry(QStringLiteral("zum_Beispiel"));
    EXPECT_EQ(e.StenoKuerzel, QStringList{QStringLiteral("z-b")});
    // The number is that of the code row, not of the headword: zum_Beispiel is word 12, and its
    // code z-b is row 14.
    EXPECT_EQ(e.KuerzelWbNr, QStringList{QStringLiteral("WB_14")});
    EXPECT_TRUE(e.ImmerGleich);
    const KettenAbsatz& a = r.wortketten()[0];
    // zum, Beispiel and the comma share the chain's token; Haus keeps its own.
    EXPECT_EQ(a[1].WortNr, a[0].WortNr);
    EXPECT_EQ(a[2].WortNr, a[0].WortNr);
    EXPECT_NE(a[3].WortNr, a[0].WortNr);
    // Dropped parts stay in the paragraph and are only flagged, so Haus is still at index 3;
    // parts() leaves them out.
    EXPECT_TRUE(a[1].Loeschen);
    EXPECT_TRUE(a[1].IsWort);  // a dropped chain part stays a word
    // A chain that ends the paragraph.
    EXPECT_EQ(r.entry(QStringLiteral("vor_allem")).Anzahl, 1);
}

TEST_F(ChainsAndJoins, JoinsAndMarks) {
    struct Case {
        const char* name;
        QString memo;
        QString parts;
    };
    // Codes are linked by "#" or "(#)". In Haus,., only the first of three links is "(#)", while
    // &&wt0 makes it all three. Brackets turn into Ð and ð, and an extra space between words
    // leaves an empty part that is drawn with the code .Px.
    const Case cases[] = {
        {"word and comma", "Haus,", "Haus,=h-au-s(#)ko"},
        {"four parts", "Haus,.,", "Haus,.,=h-au-s(#)ko#pu#ko"},
        {"without line-end splitting", "&&wt0 Haus,.,", "Haus,.,=h-au-s(#)ko(#)pu(#)ko"},
        {"signs around a word", "[Haus]", "ÐHausð=ka(#)h-au-s#kz"},
        {"a joined text known from before", "Haus, Haus,", "Haus,=h-au-s(#)ko | Haus,=h-au-s(#)ko"},
        {"an empty part between words", "Haus  Tag", "Haus=h-au-s | =.Px | Tag=t-a-g"},
        {"trailing empty parts", "Haus  ", "Haus=h-au-s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.session.StenoListeSammlung.clear();
        r.press(c.memo);
        EXPECT_EQ(r.parts(), c.parts);
    }
    // Joined entries: one line, origin CU_0, taken by every later occurrence.
    r.session.StenoListeSammlung.clear();
    r.press(QStringLiteral("Haus, Haus,"));
    const clsStenoListe e = r.entry(QStringLiteral("Haus,"));
    EXPECT_EQ(e.KuerzelWbNr, QStringList{QStringLiteral("CU_0")});
    EXPECT_TRUE(e.ImmerGleich);
    EXPECT_EQ(e.Anzahl, 2);
}

TEST_F(ChainsAndJoins, TrailingEmptyPartsBeforeTheLineBreak) {
    r.press(QStringLiteral("Haus  \r\nTag"));
    // The reference points into the text that the next press() overwrites, so it must not be used
    // after that.
    const KettenAbsatz& a = r.wortketten()[0];
    ASSERT_EQ(a.size(), 4u);  // Haus, two empty parts, the line break
    EXPECT_FALSE(a[0].Loeschen);
    EXPECT_TRUE(a[1].Loeschen);
    EXPECT_TRUE(a[2].Loeschen);
    EXPECT_FALSE(a[3].Loeschen);
    // A paragraph of empty parts keeps its first part.
    r.press(QStringLiteral("  "));
    ASSERT_FALSE(r.wortketten().empty());
    const KettenAbsatz& blank = r.wortketten()[0];
    ASSERT_FALSE(blank.empty());
    EXPECT_FALSE(blank[0].Loeschen);
    for (size_t i = 1; i < blank.size(); ++i) EXPECT_TRUE(blank[i].Loeschen) << i;
}

TEST_F(ChainsAndJoins, UseCounts) {
    // Needed for the last press below: if the run forgot its text, the same memo would be counted
    // again and give 5.
    r.runsToTheEnd();
    r.press(QStringLiteral("Haus Haus Haus, Haus"));
    // The third Haus has a comma and counts under its own key "Haus,", which leaves three of the
    // four for the plain word.
    EXPECT_EQ(r.entry(QStringLiteral("Haus")).Anzahl, 3);
    EXPECT_EQ(r.entry(QStringLiteral("Haus,")).Anzahl, 1);
    EXPECT_EQ(r.entry(QStringLiteral(",")).Anzahl, 0);  // joined into its word
    // A later run at the same level counts on.
    r.press(QStringLiteral("Haus"));
    // The memo differs from the last one, so the steps run and add one to the 3 already in the
    // list.
    EXPECT_EQ(r.entry(QStringLiteral("Haus")).Anzahl, 4);
    // The same text and level again skips the counting with the other first steps.
    r.press(QStringLiteral("Haus"));
    EXPECT_EQ(r.entry(QStringLiteral("Haus")).Anzahl, 4);
}

} // namespace
