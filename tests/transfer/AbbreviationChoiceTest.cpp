#include "ChoiceKit.h"

#include "transfer/AbbreviationChoice.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

FremdAufrufAntwortenMap answers(std::initializer_list<std::pair<const char*, TFremdAufruf_Eintrag>> list) {
    FremdAufrufAntwortenMap m;
    for (const auto& [key, a] : list) m.insert(QString::fromLatin1(key), a);
    return m;
}

const TFremdAufruf_Eintrag Leer{QString(), true};

class AbbreviationChoice : public ::testing::Test {
protected:
    ChoiceRun r;
};

// Forms, levels, ambiguity and stored answers: the line every part ends up with.
TEST_F(AbbreviationChoice, ChoiceRules) {
    struct Case {
        const char* name;
        QString memo;
        int level;
        int mode;
        FremdAufrufAntwortenMap answers;
        QString parts;
    };
    const Case cases[] = {
        {"as typed", "Haus", 1, 1, {}, "Haus=h-au-s"},
        {"mode 3: a word without rows gets the rule writer's code", "Tischlerei", 1, 3, {}, "Tischlerei=t isch l er .ei"},
        {"capitals: first kept, rest small", "HAUS", 1, 1, {}, "HAUS=h-au-s"},
        {"capitals of a word with a capital", "TAG", 2, 1, {}, "TAG=t-a-g"},
        {"all small", "Klein", 1, 1, {}, "Klein=k-l-ei-n"},
        {"capitalised before all small", "RAT", 1, 1, {}, "RAT=r-gross"},
        {"capitalised before all small, mixed", "rAT", 1, 1, {}, "rAT=r-gross"},
        {"as typed first", "rat", 1, 1, {}, "rat=r-klein"},
        {"user dictionary", "Eigen", 1, 1, {}, "Eigen=ei-u"},
        {"exact level", "Gabe", 1, 1, {}, "Gabe=g1"},
        {"lower level when the level has no row", "Gabe", 2, 1, {}, "Gabe=g1"},
        {"exact level of two", "Misch", 1, 1, {}, "Misch=m1"},
        {"exact level of two, level 2", "Misch", 2, 1, {}, "Misch=m2"},
        {"different levels: the first row, unasked", "Misch", 3, 1, {}, "Misch=m2"},
        {"a note picks its row", "Bank[[Sitz]]", 1, 1, {}, "Bank=bank-s"},
        {"a choice answered", "Zwei", 1, 1, answers({{"0_0", {"zw-b", true}}}), "Zwei=zw-b"},
        {"own level 2", "²Haus", 1, 1, {}, "Haus=hoch2#h-au-s"},
        {"own level 3", "³Haus", 1, 1, {}, "Haus=hoch3#h-au-s"},
        {"own level 1", "¹Haus", 3, 1, {}, "Haus=h-au-s"},
        {"own level 2 looks up at level 2", "²Gabe ²Misch", 3, 1, {}, "Gabe=hoch2#g1 | Misch=hoch2#m2"},
        {"signs and brace tokens", "[Haus] {{A}}", 1, 1, {}, "ÐHausð=ka(#)h-au-s#kz | ÕAõ=a-lit"},
        {"a row with an empty code", "Nix", 1, 1, {}, "Nix="},
        // Asking: a sign or a lone letter without rows is drawn unasked, by
        // the automatic outline where the character set draws it, else by
        // the omission sign (here, without signs, always).
        {"a sign and a lone letter, unasked", "Haus | k §", 1, 0, {}, "Haus=h-au-s | |=&p3 | k=&p3 | §=&p3"},
        {"a sign and a lone letter, word by word", "Haus | ü", 1, 2, {}, "Haus=h-au-s | |=&p3 | ü=&p3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.session.StenoListeSammlung.clear();
        r.ui.clear();
        EXPECT_EQ(r.press(c.memo, c.level, c.mode, 0, c.answers).ende, RunEnde::Fertig);
        EXPECT_EQ(r.parts(), c.parts);
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty()) << r.ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.ui.unexpected().isEmpty());
    }
}

// What an entry records besides its line: where the line came from and
// whether later parts take it unasked.
TEST_F(AbbreviationChoice, EntryFields) {
    r.press(QStringLiteral("Haus Bank[[Sitz]] Misch ²Tag ², Leer"), 3, 1, 0);
    struct Case {
        const char* text;
        const char* note;
        QString kuerzel;
        QString origin;
        bool immerGleich;
    };
    const Case cases[] = {
        {"Haus", "", "h-au-s", "WB_1", true},
        {"Bank", "Sitz", "bank-s", "WB_11", false},  // a note: asked again
        {"Misch", "", "m2", "WB_8", true},
        {"Tag", "", "hoch2#t-a-g", "WB_3", false},  // own level
        {",", "", "hoch2#ko", "WB_12", true},       // own level, but a sign
        {"Leer", "", "&p3", "&p3", true},           // passed over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(r.hasEntry(QString::fromUtf8(c.text), QString::fromUtf8(c.note)));
        const clsStenoListe e = r.entry(QString::fromUtf8(c.text), QString::fromUtf8(c.note));
        EXPECT_EQ(e.StenoKuerzel, QStringList{c.kuerzel});
        EXPECT_EQ(e.KuerzelWbNr, QStringList{c.origin});
        EXPECT_EQ(e.ImmerGleich, c.immerGleich);
        EXPECT_EQ(e.StenoNr, 0);
        EXPECT_EQ(e.Anzahl, 1);
    }
}

// A word without rows by mode and omission style, and an ambiguous word
// answered with nothing. Answers stand in for the questions.
TEST_F(AbbreviationChoice, ModeAndOmissionStyle) {
    struct Case {
        int mode;
        int style;
        QString parts;      // for the unknown word Qq
        QString origin;
        bool warning;
        QString zwei;       // the ambiguous word answered with nothing
    };
    const Case cases[] = {
        {0, 0, "Qq=&p3", "X", false, "Zwei=&p3"}, {0, 1, "Qq=&fz", "X", false, "Zwei=&fz"}, {0, 2, "", "", true, ""},
        {1, 0, "Qq=&p3", "&p3", false, "Zwei=&p3"}, {1, 1, "Qq=&fz", "&fz", false, "Zwei=&fz"}, {1, 2, "", "", false, ""},
        {2, 0, "Qq=&p3", "X", false, "Zwei=&p3"}, {2, 1, "Qq=&fz", "X", false, "Zwei=&fz"}, {2, 2, "", "", false, ""},
        // Mode 3 guesses what the user left open.
        {3, 0, "Qq=&p3", "X", false, "Zwei=zw .ei"}, {3, 1, "Qq=&fz", "X", false, "Zwei=zw .ei"},
        {3, 2, "", "", false, "Zwei=zw .ei"},
    };
    const QString warning = QStringLiteral("Für [Qq] wurde kein Stenokürzel gefunden/festgelegt!");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1, style %2").arg(c.mode).arg(c.style).toStdString());
        r.session.StenoListeSammlung.clear();
        r.ui.clear();
        // With a word beside it: a text of dropped words alone is written as the empty text.
        EXPECT_EQ(r.press(QStringLiteral("Qq Haus"), 1, c.mode, c.style, answers({{"0_0", Leer}})).ende, RunEnde::Fertig);
        EXPECT_EQ(r.parts(), c.parts.isEmpty() ? QStringLiteral("Haus=h-au-s") : c.parts + QStringLiteral(" | Haus=h-au-s"));
        EXPECT_EQ(r.hasEntry(QStringLiteral("Qq")), !c.parts.isEmpty());
        if (!c.parts.isEmpty()) { EXPECT_EQ(r.entry(QStringLiteral("Qq")).KuerzelWbNr, QStringList{c.origin}); }
        // A dropped word is no longer a word.
        EXPECT_EQ(r.wortketten()[0][0].IsWort, !c.parts.isEmpty());
        EXPECT_EQ(r.ui.dialogTexts(), c.warning ? QStringList{warning} : QStringList());
        EXPECT_FALSE(r.session.HandOverMode);

        // An ambiguous word answered with nothing gets the omission sign, or
        // is left out without one; the answer, remembered, holds for its
        // later occurrences, which are not asked about.
        r.ui.clear();
        r.press(QStringLiteral("Zwei Haus Zwei"), 1, c.mode, c.style, answers({{"0_0", Leer}}));
        EXPECT_FALSE(r.session.HandOverMode);
        const QString zwei = c.zwei.isEmpty() ? QString() : c.zwei + QStringLiteral(" | ");
        EXPECT_EQ(r.parts(), zwei + QStringLiteral("Haus=h-au-s") + (c.zwei.isEmpty() ? QString() : QStringLiteral(" | ") + c.zwei));
        EXPECT_EQ(r.hasEntry(QStringLiteral("Zwei")), !c.zwei.isEmpty());
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    }
}

// Later occurrences of a recorded key.
TEST_F(AbbreviationChoice, KnownKeys) {
    struct Case {
        const char* name;
        QString memo;
        int level;
        int mode;
        FremdAufrufAntwortenMap answers;
        QString parts;
        QString kuerzel;  // the lines of the entry of the first part
    };
    const Case cases[] = {
        {"repeated word takes its line", "Haus Haus", 1, 1, {}, "Haus=h-au-s | Haus=h-au-s", "h-au-s"},
        {"marked after unmarked takes the unmarked line", "Haus ²Haus", 1, 1, {}, "Haus=h-au-s | Haus=h-au-s",
         "h-au-s"},
        {"a note: the last row becomes a new line", "Misch[[x]] Misch[[x]]", 3, 1, {}, "Misch=m2 | Misch=m1",
         "m2\rm1"},
        {"a note: the same row keeps its line", "Bank[[Sitz]] Bank[[Sitz]]", 1, 1, {},
         "Bank=bank-s | Bank=bank-s", "bank-s"},
        {"unmarked after marked is asked", "²Haus Haus", 1, 1, answers({{"0_1", {"h-au-s", true}}}),
         "Haus=hoch2#h-au-s | Haus=h-au-s", "hoch2#h-au-s\rh-au-s"},
        // The level prefix is part of the comparison: no second line for
        // the same marked code, and a marked code never takes an unmarked line.
        {"marked twice: one line", "²Haus ²Haus", 1, 1, {}, "Haus=hoch2#h-au-s | Haus=hoch2#h-au-s",
         "hoch2#h-au-s"},
        {"marked after unmarked with a note", "Haus[[n]] ²Haus[[n]]", 1, 1, {},
         "Haus=h-au-s | Haus=hoch2#h-au-s", "h-au-s\rhoch2#h-au-s"},
        {"a choice without remembering is asked again", "Zwei Zwei", 1, 0,
         answers({{"0_0", {"zw-b", false}}, {"0_1", {"zw-b", false}}}), "Zwei=zw-b | Zwei=zw-b", "zw-b"},
        {"an answer to an unknown word holds for its other occurrences", "Qq Qq", 1, 0,
         answers({{"0_0", {"qq", false}}, {"0_1", {"kk", true}}}), "Qq=qq | Qq=qq", "qq"},
        {"a second answer adds a line", "Zwei Zwei", 1, 0, answers({{"0_0", {"zw-a", false}}, {"0_1", {"kk", true}}}),
         "Zwei=zw-a | Zwei=kk", "zw-a\rkk"},
        {"an empty second answer gives the omission sign", "Zwei Zwei", 1, 0,
         answers({{"0_0", {"zw-a", false}}, {"0_1", Leer}}), "Zwei=zw-a | Zwei=&p3", "zw-a\r&p3"},
        {"mode 3 drops the part of an empty second answer", "Zwei Zwei", 1, 3,
         answers({{"0_0", {"zw-a", false}}, {"0_1", Leer}}), "Zwei=zw-a", "zw-a"},
        {"the line behind an empty first line", "Nix[[a]] Nix[[a]]", 1, 1, {}, "Nix= | Nix=&p3", "\r&p3"},
        {"a bar in a first answer reads as a semicolon", "Qq", 1, 0, answers({{"0_0", {"q|q", false}}}), "Qq=q;q",
         "q;q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.session.StenoListeSammlung.clear();
        r.ui.clear();
        r.press(c.memo, c.level, c.mode, 0, c.answers);
        EXPECT_FALSE(r.session.HandOverMode);
        EXPECT_EQ(r.parts(), c.parts);
        const clsKettenwort& first = r.wortketten()[0][0];
        EXPECT_EQ(r.session.StenoListeSammlung.value(outlineKey(first)).StenoKuerzel, c.kuerzel.split(QLatin1Char('\r')));
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    }
}

// Entries stay from run to run at the same level and go with a level change.
TEST_F(AbbreviationChoice, EntriesStayAtTheSameLevel) {
    r.runsToTheEnd();
    r.press(QStringLiteral("Haus"));
    r.session.StenoListeSammlung[outlineKey(QStringLiteral("Haus"), {})].StenoKuerzel = {QStringLiteral("alt")};
    r.press(QStringLiteral("Haus Haus"));
    EXPECT_EQ(r.parts(), QStringLiteral("Haus=alt | Haus=alt"));
    r.press(QStringLiteral("Haus Haus"), 2);
    EXPECT_EQ(r.parts(), QStringLiteral("Haus=h-au-s | Haus=h-au-s"));
}

// A run at another level that does not reach its end has recorded entries
// of its level: back at the level of the last completed run, they are not
// taken for that level's.
TEST_F(AbbreviationChoice, EntriesOfAnInterruptedRunAtAnotherLevelAreNotKept) {
    r.runsToTheEnd();
    ASSERT_EQ(r.press(QStringLiteral("Misch"), 1).ende, RunEnde::Fertig);
    EXPECT_EQ(r.parts(), QStringLiteral("Misch=m1"));
    const auto chains = r.stages.kettenUndVerbinden;
    r.stages.kettenUndVerbinden = [](const RunPlan&, RunBuffer&, OutlineCaches&, RunLookups&, RunEnv& env) {
        env.AbortRequested = true;  // the user cancels
        return success();
    };
    EXPECT_EQ(r.press(QStringLiteral("Misch Haus"), 2).ende, RunEnde::Abgebrochen);
    EXPECT_EQ(r.parts(), QStringLiteral("Misch=m2 | Haus=h-au-s"));
    r.stages.kettenUndVerbinden = chains;
    r.session.AbortRequested = false;
    ASSERT_EQ(r.press(QStringLiteral("Misch Haus"), 1).ende, RunEnde::Fertig);
    EXPECT_EQ(r.parts(), QStringLiteral("Misch=m1 | Haus=h-au-s"));
}

TEST_F(AbbreviationChoice, PlaceholdersAndControlCodes) {
    r.press(QStringLiteral("&&fa Haus  Tag\r\nboot"));
    const QString placeholder = outlineKey(QString(), KeyMarker{});
    ASSERT_TRUE(r.session.StenoListeSammlung.contains(placeholder));
    EXPECT_EQ(r.session.StenoListeSammlung.value(placeholder).StenoKuerzel, QStringList{PlatzhalterKuerzel});
    EXPECT_EQ(r.session.StenoListeSammlung.value(placeholder).KuerzelWbNr, QStringList{QStringLiteral("CU_0")});
    for (auto it = r.session.StenoListeSammlung.cbegin(); it != r.session.StenoListeSammlung.cend(); ++it) {
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("&&"))) << it.key().toStdString();
        EXPECT_FALSE(it.key().startsWith(ZeilenumbruchText));
    }
    EXPECT_EQ(r.session.StenoListeSammlung.size(), 4);  // placeholder, Haus, Tag, boot
}

TEST(AbbreviationCodes, OmissionAndLevelPrefix) {
    EXPECT_EQ(auslassungsKuerzel(0), QStringLiteral("&p3"));
    EXPECT_EQ(auslassungsKuerzel(1), QStringLiteral("&fz"));
    EXPECT_EQ(auslassungsKuerzel(2), QString());
    EXPECT_EQ(stufenPraefix(1), QString());
    EXPECT_EQ(stufenPraefix(2), QStringLiteral("hoch2#"));
    EXPECT_EQ(stufenPraefix(3), QStringLiteral("hoch3#"));
}

} // namespace
