/*
 * Lays out short coded texts with zeilenLayout and checks where each word lands, in which line,
 * and with which settings. A LayoutKit holds the configuration, page template, buffer and session
 * of one run: k.text() takes the coded text, k.layout() places it, and k.zeilen() gives a
 * paragraph back as "word@x" with " | " between lines. Outline shapes come from skript() through
 * k.kurve, which is set before k.text(), while split variants are added after it. Most expected
 * positions follow from three numbers: lines start at x 1, neighbours usually close up by 2, and
 * the right limit is 498 on a line of 500.
 */
#include "LayoutKit.h"

#include "common/UiPort.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using qw::transfer::test::LayoutKit;
using qw::transfer::test::skript;

namespace {

// Positive zooms narrow the box width and negative ones widen it: -1 gives 541 * 1.2 = 649.2, so
// 649, and -3 gives 541 * 1.6 = 865.6, so 866. Exact halves go to the even neighbour, which is why
// 541 / 2 gives 270 but 543 / 2 = 271.5 gives 272. Zoom 9 works from the lines per page instead,
// keeping a tenth unless zehner is set (510.1 against 510). Zooms outside the known set, here 7
// and -9, leave the box width as it is.
TEST(LineWidth, ByZoomAndLinesPerPage) {
    const struct {
        int box, hoehe, zeile1, zoom, zeilen;
        bool zehner;
        float breite;
    } cases[] = {
        {541, 800, 40, 0, 0, false, 541},     {541, 800, 40, 2, 0, false, 270},  // 270.5 to the even neighbour
        {543, 800, 40, 2, 0, false, 272},     {541, 800, 40, 1, 0, false, 360},
        {541, 800, 40, 3, 0, false, 180},     {541, 800, 40, -1, 0, false, 649},
        {541, 800, 40, -2, 0, false, 757},    {541, 800, 40, -3, 0, false, 866},
        {500, 800, 40, 9, 20, false, 510.1f}, {500, 800, 40, 9, 20, true, 510},
        {541, 800, 40, 7, 0, false, 541},     {541, 800, 40, -9, 0, false, 541},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " zoom " << c.zoom << " lines " << c.zeilen);
        EXPECT_FLOAT_EQ(zeilenbreiteBerechnen(c.box, c.hoehe, c.zeile1, c.zoom, c.zeilen, c.zehner), c.breite);
    }
}

// Every word follows its predecessor, pulled under it by the kerning
// profiles: 2 units with the standard outlines.
TEST(LineLayout, WordsFollowEachOtherFromTheLeftStart) {
    LayoutKit k;
    k.text(QStringLiteral("Ein Haus."));
    ASSERT_TRUE(k.layout().ok());
    ASSERT_EQ(k.absaetze().size(), 1u);
    // With 10 units a character, "Ein" is 30 wide, so "Haus" starts at 1 + 30 - 2 = 29 and the
    // full stop at 29 + 40 - 2 = 67.
    EXPECT_EQ(k.zeilen(0), QStringLiteral("Ein@1 Haus@29 .@67"));
    const StenogrammZeile& z = k.zeile(0, 0);
    EXPECT_EQ(z[0].KeyStenogrammListe, QStringLiteral("Ein_##v0_0_##p0_##c0_##f0_##0"));
    EXPECT_FLOAT_EQ(z[1].Breite, 40);
    EXPECT_EQ(z[0].WortID, 2);  // the entry counter starts at 1
    EXPECT_EQ(z[1].WortID, 3);
    // The first entry of the text starts the page numbering at 1; -1 on later entries means that
    // they set no new number.
    EXPECT_EQ(z[0].FussS, 1);
    EXPECT_EQ(z[1].FussS, -1);
    EXPECT_FLOAT_EQ(k.puffer.layout.Zeilenbreite, 500);
    EXPECT_EQ(k.teile, 3);
}

// The next word starts at the end of the previous one less the smallest sum of facing margins on a
// common height step, but the pull may not exceed what the boundaries allow. "profiles" gives 1 +
// 20 - 1.5 = 19.5; "boundaries" gives 1 + 20 - 2 - 3 = 16; in "limited" the profiles would allow
// 8, yet the boundaries stop at 1 + 1, giving 19. With parallel texts nothing is pulled together:
// 1 + 20 + 2 + 2 + 3.325 = 28.325.
TEST(LineLayout, KerningBetweenNeighbours) {
    const struct {
        const char* name;
        EinWortType prev, next;
        float xpos;
    } cases[] = {
        // Steps 0 and 1 meet with sums 2.0 and 1.5: the smaller wins.
        {"profiles", skript(20, {{0, 1, 1}, {1, 0.5f, 1}}, 0, -5), skript(20, {{0, 1, 1}, {1, 0.5f, 0.5f}}, 0, 0), 19.5f},
        // No common step: the base-step boundaries touch.
        {"boundaries", skript(20, {{5, 1, 1}}, 0, -2), skript(20, {{-3, 1, 1}}, 3, 0), 16},
        // The boundaries limit the profiles.
        {"limited", skript(20, {{0, 4, 4}}, 0, -1), skript(20, {{0, 4, 4}}, 1, 0), 19},
        // Two parallel texts keep 3.325 apart.
        {"parallel texts", skript(20, {{0, 1, 1}}, 0, -5, 2), skript(20, {{0, 1, 1}}, 0, 0, 2), 28.325f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutKit k;
        // The outline depends on the text alone, so "a" gets the previous word's shape and any
        // other text the following one's.
        k.kurve = [&](const QString& t) { return t == QLatin1String("a") ? c.prev : c.next; };
        k.text(QStringLiteral("a b"));
        ASSERT_TRUE(k.layout().ok());
        ASSERT_EQ(k.zeile(0, 0).size(), 2u);
        EXPECT_FLOAT_EQ(k.zeile(0, 0)[1].Xpos, c.xpos);
    }
}

// Stops lie at multiples of 14.25, so "&&t3" means 42.75 and "&&t30" 427.5. A first word of 50
// ends at 51, past the third stop, and the next word moves to the fourth at 57. After a tab,
// kerning goes on as usual: "drei" follows at 42.75 + 40 - 2 = 80.75. Stop 99 would be at 1410.75,
// beyond the line, so it breaks the line when a word is already there and is dropped when the line
// is still empty.
TEST(LineLayout, TabStops) {
    const struct {
        const char* memo;
        float ersterBreite;
        QString erwartet;
    } cases[] = {
        {"Wo &&t3 Zwei", 20, QStringLiteral("Wo@1 Zwei@42.75")},
        {"Wo &&t3 Zwei", 50, QStringLiteral("Wo@1 Zwei@57")},   // beyond the stop: the next one
        {"Wo &&t Zwei", 20, QStringLiteral("Wo@1 Zwei@28.5")},  // the next multiple of 14.25
        {"Wo &&t3 Zwei drei", 20, QStringLiteral("Wo@1 Zwei@42.75 drei@80.75")},
        {"&&t3 Wo", 20, QStringLiteral("Wo@42.75")},
        {"&&am Wo &&t3 Zwei", 20, QStringLiteral("Wo@220.5 Zwei@238.5")},  // centred: no tabs
        {"&&t30 Wo", 20, QStringLiteral("Wo@427.5")},
        // A stop beyond the line's end starts a line, never a place outside the page.
        {"&&t99 Wo Zwei", 20, QStringLiteral("Wo@1 Zwei@19")},
        {"Wo &&t99 Zwei", 20, QStringLiteral("Wo@1 | Zwei@1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        LayoutKit k;
        k.kurve = [&](const QString& t) {
            return skript(t == QLatin1String("Wo") ? c.ersterBreite : 10.0f * float(t.size()), {{0, 1, 1}}, 1, -1);
        };
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeilen(0), c.erwartet);
    }
}

// Margin codes are percentages of the line width: "&&rl=10" moves the start by 50 to 51, and
// "&&rr=10" moves the right limit from 498 to 448. Centring shifts a line by half the room left
// between its end and the limit: a word from 1 to 41 moves by (498 - 41) / 2 = 228.5 to 229.5.
// With a left margin the same sum starts from 51, giving 51 + (498 - 91) / 2 = 254.5.
TEST(LineLayout, MarginsAndAlignment) {
    const struct {
        const char* memo;
        QString erwartet;
        float ende;  // end of the last word, 0: not checked
    } cases[] = {
        {"&&rl=10 Wort", QStringLiteral("Wort@51"), 0},
        {"&&ar &&rr=10 Wort", QStringLiteral("Wort@408"), 448},
        {"&&am Wort", QStringLiteral("Wort@229.5"), 0},
        {"&&am &&rl=10 Wort", QStringLiteral("Wort@254.5"), 0},
        {"Wort &&am", QStringLiteral("Wort@1"), 0},            // the code does not open the line
        {"&&ak=1 &&am Wort", QStringLiteral("Wort@229.5"), 0},
        {"&&ak=1 Wort", QStringLiteral("Wort@1"), 0},          // "&&ak" is no alignment
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        LayoutKit k;
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeilen(0), c.erwartet);
        if (c.ende != 0) {
            EXPECT_FLOAT_EQ(k.zeile(0, 0).back().Xpos + k.zeile(0, 0).back().Breite, c.ende);
        }
    }
}

// At most two digits are read, so 150 becomes 15, and a code without digits sets 0. Two margins
// that together leave no room for text do not both stay: the one read last is kept and the other
// goes to 0, as with 30 and 80, which give 0 and 80.
TEST(LineLayout, MarginCodes) {
    const struct {
        const char* memo;
        int links, rechts;
    } cases[] = {
        {"&&rl=150 a", 15, 0}, {"&&rl=0 a", 0, 0}, {"&&rl= a", 0, 0},
        // In one paragraph the left margin is read first, whatever the order typed.
        {"&&rr=50 &&rl=60 a", 0, 50},
        {"&&rl=30 &&rr=80 a", 0, 80}, {"&&rl=10 &&rr=20 a", 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        LayoutKit k;
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeile(0, 0).at(0).RandL, c.links);
        EXPECT_EQ(k.zeile(0, 0).at(0).RandR, c.rechts);
    }
    // "&&rr=50" then, in a later paragraph, "&&rl=60": the left margin wins.
    LayoutKit k;
    // The right margin of 50 is carried over from the first paragraph, so here the left one is
    // read last and clears it. The word then starts at 60 percent of 500 plus 1, which is 301.
    k.text(QStringLiteral("&&rr=50 a\r\n&&rl=60 b"));
    ASSERT_TRUE(k.layout().ok());
    EXPECT_EQ(k.zeile(1, 0).at(0).RandL, 60);
    EXPECT_EQ(k.zeile(1, 0).at(0).RandR, 0);
    EXPECT_FLOAT_EQ(k.zeile(1, 0).at(0).Xpos, 301);
}

// Twelve words of 100 units take five to a line; every line but the last
// is justified to the right limit less 2.
TEST(LineLayout, JustifiedParagraphLeavesItsLastLine) {
    LayoutKit k;
    k.kurve = [](const QString&) { return skript(100, {{0, 1, 1}}, 1, -1); };
    k.text(QStringLiteral("&&ab a b c d e f g h i j k l"));
    ASSERT_TRUE(k.layout().ok());
    ASSERT_EQ(k.absaetze()[0].size(), 3u);
    for (size_t z : {0u, 1u}) {
        SCOPED_TRACE(z);
        const StenogrammZeile& line = k.zeile(0, z);
        ASSERT_EQ(line.size(), 5u);
        EXPECT_FLOAT_EQ(line.front().Xpos, 1);
        // Unjustified, the five words end at 1 + 4 * 98 + 100 = 493; the missing 5 units go
        // between the words, so the first stays at 1. The tolerance allows for float sums over
        // several gaps.
        EXPECT_NEAR(line.back().Xpos + line.back().Breite, 498, 1e-3);
        EXPECT_EQ(line.front().Ausrichtung, QStringLiteral("B"));
    }
    // The last line keeps its plain spacing, 1 + 100 - 2 = 99, although the paragraph is
    // justified.
    EXPECT_EQ(k.beschreibung(0, 2), QStringLiteral("k@1 l@99"));
}

// The shift is half of the free room: (498 - 493) / 2 = 2.5 moves the full line from 1 to 3.5, and
// (498 - 101) / 2 = 198.5 moves the single "f" to 199.5. Right alignment uses all of it, so "g"
// starts at 498 - 100 = 398.
TEST(LineLayout, CentredAndRightAlignedLinesOfAParagraph) {
    LayoutKit k;
    k.kurve = [](const QString&) { return skript(100, {{0, 1, 1}}, 1, -1); };
    k.text(QStringLiteral("&&am a b c d e f\r\n&&ar g"));
    ASSERT_TRUE(k.layout().ok());
    // 5 words end at 493: 5 units free on each side; the last line is centred too.
    EXPECT_EQ(k.zeilen(0), QStringLiteral("a@3.5 b@101.5 c@199.5 d@297.5 e@395.5 | f@199.5"));
    EXPECT_EQ(k.zeilen(1), QStringLiteral("g@398"));
}

// A word of 600 units can never fit, so it must be placed at the start of a line all the same;
// otherwise the layout would keep breaking lines for it. Whatever follows begins on a new line.
TEST(LineLayout, AWordWiderThanTheLineStandsAlone) {
    const struct {
        const char* memo;
        QString erwartet;
    } cases[] = {
        {"ab RIESE cd", QStringLiteral("ab@1 | RIESE@1 | cd@1")},
        {"RIESE cd ef", QStringLiteral("RIESE@1 | cd@1 ef@19")},
        {"RIESE RIESE", QStringLiteral("RIESE@1 | RIESE@1 | ")},  // the closed line and the empty last one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        LayoutKit k;
        k.kurve = [](const QString& t) {
            return skript(t == QLatin1String("RIESE") ? 600.0f : 20.0f, {{0, 1, 1}}, 1, -1);
        };
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeilen(0), c.erwartet);
    }
}

// "Wort" overflows at x 449; of three first halves (30, 40, 60 wide) the
// two shorter ones fit: variant 1 is taken.
TEST(LineLayout, LineEndSplitTakesTheLongestFirstHalfThatFits) {
    LayoutKit k;
    k.kurve = [](const QString& t) { return skript(t == QLatin1String("Wort") ? 100.0f : 450.0f, {{0, 1, 1}}, 1, -1); };
    // The "#" in the code is what gives the word a split point; without one the variants added
    // below would not be used.
    k.code = [](const QString& t) { return t == QLatin1String("Wort") ? QStringLiteral("t#d") : QStringLiteral("x"); };
    k.text(QStringLiteral("Lang Wort danach"));
    // The variants are first halves by index. From x 449 they would end at 479, 489 and 509, and
    // with the limit at 498 index 1 is the longest possible.
    k.varianten(QStringLiteral("Wort"), {30, 40, 60});
    ASSERT_TRUE(k.layout().ok());
    ASSERT_EQ(k.absaetze()[0].size(), 2u);
    const StenogrammZeile& z0 = k.zeile(0, 0);
    ASSERT_EQ(z0.size(), 2u);
    EXPECT_EQ(z0[1].KeyStenogrammListe, QStringLiteral("Wort_##v0_0_##p0_##c0_##f0_##0_W1"));
    EXPECT_FLOAT_EQ(z0[1].Xpos, 449);
    EXPECT_FLOAT_EQ(z0[1].Breite, 40);
    const StenogrammZeile& z1 = k.zeile(0, 1);
    // The rest of the word carries the same variant number as its first half, since the two belong
    // to one split point. It is an entry of its own with its own WortID, but keeps the whole word
    // as its text.
    EXPECT_EQ(z1[0].KeyStenogrammListe, QStringLiteral("Wort_##v0_0_##p0_##c0_##f0_##0_R1"));
    EXPECT_FLOAT_EQ(z1[0].Xpos, 1);
    EXPECT_EQ(z1[0].Text, QStringLiteral("Wort"));
    EXPECT_EQ(z1[0].WortID, z0[1].WortID + 1);
    ASSERT_EQ(z1.size(), 2u);
    EXPECT_EQ(z1[1].Text, QStringLiteral("danach"));
    EXPECT_FLOAT_EQ(z1[1].Xpos, 29);  // the next word follows the second half
}

// Each case removes one condition for a split while leaving the others met: a first half that ends
// by 498 (449 + 60 = 509 does not), a word without parallel text, and a split point in its code.
// The whole word then moves to the next line under its ordinary key.
TEST(LineLayout, NoSplitWithoutFittingVariantWithParallelTextOrWithoutSplitPoint) {
    const struct {
        const char* name;
        const char* memo;
        std::initializer_list<float> haelften;
        const char* code;
        quint8 parallel;
    } cases[] = {
        {"no first half fits", "Lang Wort", {60, 70}, "t#d", 0},
        {"parallel text", "Lang &&ut1 Wort", {30}, "t#d", 1},
        {"no split point in the line", "Lang Wort", {30}, "td", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutKit k;
        k.kurve = [](const QString& t) { return skript(t == QLatin1String("Wort") ? 100.0f : 450.0f, {{0, 1, 1}}, 1, -1); };
        const QString code = QString::fromLatin1(c.code);
        k.code = [&](const QString& t) { return t == QLatin1String("Wort") ? code : QStringLiteral("x"); };
        k.text(QString::fromUtf8(c.memo));
        // The variants are registered with the word's parallel number, so in that case a half of
        // 30 is on offer and is still not taken.
        k.varianten(QStringLiteral("Wort"), c.haelften, c.parallel);
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeilen(0), QStringLiteral("Lang@1 | Wort@1"));
        EXPECT_FALSE(k.zeile(0, 1)[0].KeyStenogrammListe.contains(QStringLiteral("_W")));
    }
}

// In HTML and EPUB runs a paragraph is one line; the kerning goes into the
// word margins by the alignment.
TEST(LineLayout, ReflowingOutputKeepsAParagraphOnOneLine) {
    // Twelve words of 100 units would need three lines on paper. The kerning of -2 goes to the
    // right margin of the earlier word when left-aligned or justified, to the left margin of the
    // later word when right-aligned, and by halves to both when centred, so that the two margins
    // add up to -2 in each case.
    const struct {
        const char* memo;
        bool html;
        float links1, rechts0, rechts1;
    } cases[] = {
        {"a b c d e f g h i j k l", true, 0, -2, -2},
        {"&&ar a b c d e f g h i j k l", false, -2, 0, 0},
        {"&&am a b c d e f g h i j k l", true, -1, -1, -1},
        {"&&ab a b c d e f g h i j k l", false, 0, -2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        LayoutKit k;
        (c.html ? k.cfg.OutputHtml : k.cfg.OutputEpub) = true;
        k.kurve = [](const QString&) { return skript(100, {{0, 1, 1}}, 1, -1); };
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        ASSERT_EQ(k.absaetze()[0].size(), 1u);
        const StenogrammZeile& z = k.zeile(0, 0);
        ASSERT_EQ(z.size(), 12u);
        EXPECT_FLOAT_EQ(z[0].MarginLinks, 0);
        EXPECT_FLOAT_EQ(z[1].MarginLinks, c.links1);
        EXPECT_FLOAT_EQ(z[0].MarginRechts, c.rechts0);
        EXPECT_FLOAT_EQ(z[1].MarginRechts, c.rechts1);
        EXPECT_FLOAT_EQ(z.back().MarginRechts, 0);  // the last word has no neighbour
        // Xpos still advances by 100 - 2 a word, past the line width, because no line break resets
        // it.
        EXPECT_FLOAT_EQ(z[11].Xpos - z[0].Xpos, 11 * 98);
    }
}

// Margins are rounded to one decimal, halves away from zero.
TEST(LineLayout, ReflowMarginsAreRoundedToATenth) {
    LayoutKit k;
    k.cfg.OutputHtml = true;
    // The margins meet with 0.625 + 0.625 = 1.25, which a float holds exactly, so this is a true
    // half: -1.25 becomes -1.3, where rounding to even would give -1.2.
    k.kurve = [](const QString&) { return skript(20, {{0, 0.625f, 0.625f}}, 0, -5); };
    k.text(QStringLiteral("a b"));
    ASSERT_TRUE(k.layout().ok());
    EXPECT_FLOAT_EQ(k.zeile(0, 0)[0].MarginRechts, -1.3f);
}

TEST(LineLayout, PageBreakAndContentsPlaceholder) {
    LayoutKit k;
    k.text(QStringLiteral("a\r\n&&ns\r\n&&gv b c\r\n&&ns &&gv d"));
    ASSERT_TRUE(k.layout().ok());
    ASSERT_EQ(k.absaetze().size(), 4u);
    // A page break on its own: the marker alone, then an empty line.
    ASSERT_EQ(k.absaetze()[1].size(), 2u);
    ASSERT_EQ(k.zeile(1, 0).size(), 1u);
    EXPECT_TRUE(k.zeile(1, 0)[0].NeueSeite);
    EXPECT_TRUE(k.zeile(1, 0)[0].Text.startsWith(QStringLiteral("&&ns")));
    EXPECT_TRUE(k.zeile(1, 1).empty());
    // The words on the line of a placeholder are laid out after it.
    ASSERT_EQ(k.absaetze()[2].size(), 1u);
    const StenogrammZeile& z = k.zeile(2, 0);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0].Verzeichnis, 1);
    EXPECT_EQ(z[0].Text, QStringLiteral("\u00FF"));
    // The placeholder takes no room on its line, so "b" also starts at 1 and "c" at 1 + 10 - 2 =
    // 9.
    EXPECT_EQ(k.beschreibung(2, 0), QStringLiteral("\u00FF@1 b@1 c@9"));
    // A page break before a placeholder: the placeholder opens the new line.
    ASSERT_EQ(k.absaetze()[3].size(), 2u);
    EXPECT_TRUE(k.zeile(3, 0)[0].NeueSeite);
    EXPECT_EQ(k.zeile(3, 1)[0].Verzeichnis, 1);
    EXPECT_EQ(k.zeile(3, 1)[1].Text, QStringLiteral("d"));
}

// In EPUB output a page break that comes while a section is pending is dropped, and "a" becomes
// the first entry. In other output the break is placed and, being the first entry after the code,
// carries the section mark itself. Without a section the break is placed in EPUB too.
TEST(LineLayout, PageBreakOfAnEpubSectionIsNotPlaced) {
    const struct {
        const char* memo;
        bool epub;
        bool marker;
    } cases[] = {
        {"&&x &&ns a", true, false}, {"&&x &&ns a", false, true}, {"&&ns a", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.memo << " epub " << c.epub);
        LayoutKit k;
        k.cfg.OutputEpub = c.epub;
        k.text(QString::fromUtf8(c.memo));
        ASSERT_TRUE(k.layout().ok());
        EXPECT_EQ(k.zeile(0, 0)[0].NeueSeite, c.marker);
        // The section goes to the first entry placed after its code.
        if (QByteArray(c.memo).contains("&&x")) {
            EXPECT_TRUE(k.zeile(0, 0)[0].Sektion);
        }
    }
}

// Codes hold from where they stand until changed, and a code with an unusable value returns to the
// mask's setting rather than keeping the last one: "&&lg=x" gives d the baseline that "&&lg=0" had
// taken from c. The start number takes at most four digits, so 12345 becomes 1234, and an empty
// "&&fzs=" leaves -1, no new number. A SeitenWechsel of 255 marks an entry before any "&&sw" code.
TEST(LineLayout, FooterNumbersAndSettingsOfTheEntries) {
    LayoutKit k;
    k.cfg.GrundlinienStandard = true;
    k.cfg.HilfslinienStandard = false;
    k.text(QStringLiteral("a b\r\n&&fz1 &&fzs=12345 &&lg=0 &&lh=1 &&ll=0 &&ak=1 &&sw03 c\r\n&&lg=x &&lh=x &&fzs= d"));
    ASSERT_TRUE(k.layout().ok());
    const clsStenogrammWort& a = k.zeile(0, 0)[0];
    const clsStenogrammWort& b = k.zeile(0, 0)[1];
    const clsStenogrammWort& c = k.zeile(1, 0)[0];
    const clsStenogrammWort& d = k.zeile(2, 0)[0];
    EXPECT_EQ(a.FussS, 1);
    EXPECT_EQ(b.FussS, -1);
    EXPECT_EQ(c.FussS, 1234);
    EXPECT_EQ(d.FussS, -1);
    EXPECT_FALSE(a.FussZ);
    EXPECT_TRUE(c.FussZ);
    EXPECT_TRUE(a.LinieG);
    EXPECT_FALSE(a.LinieH);
    EXPECT_FALSE(c.LinieG);
    EXPECT_TRUE(c.LinieH);
    EXPECT_TRUE(d.LinieG);
    EXPECT_FALSE(d.LinieH);
    EXPECT_EQ(a.LinieL, 1);
    EXPECT_EQ(c.LinieL, 0);
    EXPECT_TRUE(c.AbsKontr);
    EXPECT_EQ(a.SeitenWechsel, 255);
    EXPECT_EQ(c.SeitenWechsel, 3);
    EXPECT_EQ(k.puffer.layout.SeitenWechselWert, 3);
    EXPECT_TRUE(k.puffer.layout.FooterPageNumbers);
}

// The entries record the zoom code in both kinds of output, but the line width follows it only in
// the HTML case: 541 / 2 rounds to 270 for "&&z2", then "&&z0" restores 541.
TEST(LineLayout, ZoomCodesChangeTheLineWidthOnlyInReflowingOutput) {
    const struct {
        bool html;
        int maskZoom;
        int zoom1, zoom2;
        float breite1, breite2;
    } cases[] = {
        {true, 0, 2, 0, 270, 541},
        {false, 0, 2, 0, 541, 541},
        {true, 9, 9, 9, 0, 0},  // "&&z" is not read with the lines zoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "html " << c.html << " mask zoom " << c.maskZoom);
        LayoutKit k;
        k.vorlage = VorlageZeile{QStringLiteral("Test"), 541, 800, 40};
        k.cfg.OutputHtml = c.html;
        k.cfg.TransferZoomLevel = c.maskZoom;
        k.cfg.LinesPerPage = 20;
        k.text(QStringLiteral("&&z2 a\r\n&&z0 b"));
        // The line width after each paragraph, as the writers of that point would see it.
        std::vector<float> breiten;
        // The layout is called directly because the buffer holds a single line width that each
        // paragraph may replace; the callback notes it while it is still current. Returning true
        // lets the layout go on.
        ASSERT_TRUE(zeilenLayout(k.cfg, k.vorlage, k.puffer, k.session, k.abort, [&] {
                        breiten.push_back(k.puffer.layout.Zeilenbreite);
                        return true;
                    }).ok());
        EXPECT_EQ(k.zeile(0, 0)[0].Zoom, c.zoom1);
        EXPECT_EQ(k.zeile(1, 0)[0].Zoom, c.zoom2);
        // With the lines zoom the width comes from the lines per page, so the zeros in that row
        // are fillers and not expected widths.
        if (c.maskZoom != 9) {
            EXPECT_FLOAT_EQ(breiten.front(), c.breite1);
            EXPECT_FLOAT_EQ(breiten.back(), c.breite2);
        }
    }
}

TEST(LineLayout, EveryParagraphHasALine) {
    LayoutKit k;
    k.text(QStringLiteral("a\r\n\r\n&&x\r\nb"));
    ASSERT_TRUE(k.layout().ok());
    ASSERT_EQ(k.absaetze().size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(k.absaetze()[i].size(), 1u);
    EXPECT_TRUE(k.zeile(1, 0).empty());
    EXPECT_TRUE(k.zeile(2, 0).empty());
    EXPECT_TRUE(k.zeile(3, 0)[0].Sektion);  // a pending section waits for the next entry
}

// The outline point attaches to the next placed entry alone; -1 in GliedZahl marks an entry
// without one. The logo code places no word but sets a flag for the whole layout.
TEST(LineLayout, OutlinePointsAndLogo) {
    LayoutKit k;
    k.text(QStringLiteral("&&g2=\"Kapitel_eins\" a b &&qwlogo"));
    ASSERT_TRUE(k.layout().ok());
    const StenogrammZeile& z = k.zeile(0, 0);
    EXPECT_TRUE(z[0].Glied);
    EXPECT_EQ(z[0].GliedZahl, 2);
    EXPECT_FALSE(z[0].GliedText.isEmpty());
    EXPECT_FALSE(z[1].Glied);
    EXPECT_EQ(z[1].GliedZahl, -1);
    EXPECT_TRUE(k.puffer.layout.LogoFlag);
}

// The same buffer is laid out twice. The first run leaves "R" behind in it, so the second must set
// alignment and guide lines from the mask again before reading any code, or the old codes would
// leak into a text that has none.
TEST(LineLayout, AlignmentAndGuideLinesStartFromTheMaskAtEveryLayout) {
    LayoutKit k;
    k.cfg.DefaultTextAlignment = QStringLiteral("L");
    k.text(QStringLiteral("&&ar &&lg=0 a"));
    ASSERT_TRUE(k.layout().ok());
    EXPECT_EQ(k.puffer.layout.TextAlignment, QStringLiteral("R"));
    k.text(QStringLiteral("b"));
    ASSERT_TRUE(k.layout().ok());
    EXPECT_EQ(k.zeile(0, 0)[0].Ausrichtung, QStringLiteral("L"));
    EXPECT_TRUE(k.zeile(0, 0)[0].LinieG);
}

TEST(LineLayout, AMissingOutlineIsAnError) {
    LayoutKit k;
    k.text(QStringLiteral("a b"));
    // The outlines are in the session's cache once the text is set; emptying it here leaves the
    // layout with words whose outlines it cannot find. This is reported by throwing Failure, not
    // by a status that is not ok.
    k.session.WortKurvenCache.clear();
    EXPECT_THROW(k.layout(), Failure);
}

// A callback that returns false cancels the layout. It is not called again, so n stays at 2, and
// the paragraphs begun so far are not handed over. Cancelling still returns an ok status, so a
// caller has to look at its own cancel state and not at the status to tell the two apart.
TEST(LineLayout, CancelStopsAfterThePart) {
    LayoutKit k;
    k.text(QStringLiteral("a b c\r\nd"));
    int n = 0;
    ASSERT_TRUE(zeilenLayout(k.cfg, k.vorlage, k.puffer, k.session, k.abort, [&] { return ++n < 2; }).ok());
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(k.absaetze().empty());
}

} // namespace
