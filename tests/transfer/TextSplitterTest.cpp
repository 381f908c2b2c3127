/*
 * Pins down how TextZerlegen turns memo text into paragraphs of parts. The helper split feeds a
 * text through memoZeilen into the splitter, and shortForm renders the result as one string, so a
 * table row can state a complete split as text. Fields the short form leaves out, such as token
 * numbers, colour, bold, languages and outline data, are checked on single parts in tests of their
 * own. A SplitZustand passed in by the caller shows what a run leaves behind, while SplitUmgebung
 * hands in the message port, the abort flag and the callback per paragraph. The tests of outline
 * keys, memo lines and letter classes call their functions directly, without a split.
 */
#include "support/doubles/ScriptedUi.h"
#include "support/QtPrinters.h"
#include "transfer/OutlineKey.h"
#include "transfer/TextSplitter.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

// One part in short form: W word, S sign, E empty, D deleted control part,
// N line break; then the text, "[note]" and "^level" when present.
QString shortForm(const clsKettenwort& p) {
    QString s;
    // The order of the checks matters: a deleted control part shows as D whatever its other fields
    // say, and a line break must be caught before IsWort would file it under W or S.
    if (p.Loeschen) s = QStringLiteral("D ") + p.Text;
    else if (p.Text == ZeilenumbruchText) s = QStringLiteral("N");
    else if (p.Text.isEmpty()) s = QStringLiteral("E");
    else s = (p.IsWort ? QStringLiteral("W ") : QStringLiteral("S ")) + p.Text;
    // Note and level are added to whichever kind was chosen above, so a sign can carry a level
    // too: "²¹x" gives "S ¹^2 | W x^2".
    if (!p.Bemerkung.isEmpty()) s += QLatin1Char('[') + p.Bemerkung + QLatin1Char(']');
    if (p.Stufe != 0) s += QLatin1Char('^') + QString::number(p.Stufe);
    return s;
}

// Paragraphs separated by " // ", parts by " | ".
QString shortForm(const Wortketten& w) {
    // A paragraph without parts adds an empty string, so no paragraph at all and one empty
    // paragraph both come out as an empty text. The "note only" row below therefore does not tell
    // the two apart.
    QStringList paras;
    for (const auto& a : w) {
        QStringList parts;
        for (const auto& p : a) parts << shortForm(p);
        paras << parts.join(QStringLiteral(" | "));
    }
    return paras.join(QStringLiteral(" // "));
}

// Without a state from the caller each call starts from a fresh one, so table rows cannot
// influence each other through colour, bold or literal mode. Pass a state to preset it or to read
// it after the run. The message port stays null unless a test wants to see dialogs.
Wortketten split(const QString& text, SplitZustand* state = nullptr, UiPort* ui = nullptr) {
    SplitZustand local;
    SplitUmgebung env;
    env.ui = ui;
    return TextZerlegen(memoZeilen(text), QStringLiteral("deu"), QStringLiteral("eng"), state ? *state : local, env);
}

// The name appears only in the failure trace; expected is written in the notation of shortForm.
struct Case {
    const char* name;
    QString input;
    QString expected;
};

// Covers how a token falls apart into words, signs, empty parts and control parts. A joining
// character has to stand between two letters: in "Haus-Tür" the hyphen stays inside the word,
// while in "3-fach", "Haus-" and "Haus--Tür" it becomes a sign.
TEST(TextSplitter, PartsOfTokens) {
    // Two groups of rows need care. Level marks are read in rising order, so "¹²x" gives level 2,
    // but in "²¹x" the ¹ comes too late and becomes a sign that itself has level 2. Control codes
    // that open a paragraph are joined into the first one, lower-cased and with "_" after each:
    // "&&aR &&lg=0" gives "&&ar_&&lg=0_", and the second part still keeps its own "&&lg=0_". After
    // a word or a leading blank each code stands alone.
    const Case cases[] = {
        {"hyphen inside a word", QStringLiteral("Haus-Tür"), QStringLiteral("W Haus-Tür")},
        {"hyphen after a blank", QStringLiteral("Haus -Tür"), QStringLiteral("W Haus | S - | W Tür")},
        {"en and em dash join", QStringLiteral("a\u2013b c\u2014d"), QStringLiteral("W a\u2013b | W c\u2014d")},
        {"apostrophe", QStringLiteral("geht's"), QStringLiteral("W geht's")},
        {"typographic apostrophe stored plain", QStringLiteral("geht\u2019s"), QStringLiteral("W geht's")},
        {"left single quote joins too", QStringLiteral("geht\u2018s"), QStringLiteral("W geht's")},
        {"no-break space joins as underscore", QStringLiteral("z.\u00A0B. a\u00A0b"),
         QStringLiteral("W z | S . | S \u00A0 | W B | S . | W a_b")},
        {"digit before a dash", QStringLiteral("3-fach"), QStringLiteral("S 3 | S - | W fach")},
        {"dash at the token's end", QStringLiteral("Haus-"), QStringLiteral("W Haus | S -")},
        {"double dash", QStringLiteral("Haus--Tür"), QStringLiteral("W Haus | S - | S - | W Tür")},
        {"comma", QStringLiteral("Wort,"), QStringLiteral("W Wort | S ,")},
        {"double quote becomes U+201D", QStringLiteral("\"Wort\""), QStringLiteral("S \u201D | W Wort | S \u201D")},
        {"square brackets and braces stored", QStringLiteral("[a]{b}"),
         QStringLiteral("S \u00D0 | W a | S \u00F0 | S \u00D5 | W b | S \u00F5")},
        {"literal text", QStringLiteral("{{ABC}}"), QStringLiteral("S \u00D5A\u00F5 | S \u00D5B\u00F5 | S \u00D5C\u00F5")},
        {"literal text ends a word", QStringLiteral("ab{{c}}de"),
         QStringLiteral("W ab | S \u00D5c\u00F5 | W de")},
        {"three opening braces are all dropped", QStringLiteral("{{{a}}"), QStringLiteral("S \u00D5a\u00F5")},
        {"literal dash between letters stays a sign", QStringLiteral("{{a-b}}"),
         QStringLiteral("S \u00D5a\u00F5 | S \u00D5-\u00F5 | S \u00D5b\u00F5")},
        {"literal quote stays a quote", QStringLiteral("{{\"}}"), QStringLiteral("S \u00D5\"\u00F5")},
        {"literal mode across tokens", QStringLiteral("{{a b}}"), QStringLiteral("S \u00D5a\u00F5 | S \u00D5b\u00F5")},
        {"note", QStringLiteral("Haus[[Gebäude]]"), QStringLiteral("W Haus[Gebäude]")},
        {"note then comma", QStringLiteral("Haus[[Gebäude]],"), QStringLiteral("W Haus[Gebäude] | S ,")},
        {"unclosed note", QStringLiteral("Haus[[Geb"), QStringLiteral("W Haus[Geb]")},
        {"note only", QStringLiteral("[[x]]"), QString()},
        {"own level", QStringLiteral("²Text"), QStringLiteral("W Text^2")},
        {"two level marks: the later one counts", QStringLiteral("¹²x"), QStringLiteral("W x^2")},
        {"level marks in the wrong order", QStringLiteral("²¹x"), QStringLiteral("S ¹^2 | W x^2")},
        {"level mark alone is an empty part", QStringLiteral("³"), QStringLiteral("E")},
        {"two blanks", QStringLiteral("a  b"), QStringLiteral("W a | E | W b")},
        {"leading and trailing blank", QStringLiteral(" a "), QStringLiteral("E | W a | E")},
        {"tabs become one blank", QStringLiteral("a\t\t\tb\tc"), QStringLiteral("W a | W b | W c")},
        {"tab and blank", QStringLiteral("a\t b"), QStringLiteral("W a | E | W b")},
        {"surrogate pair is one sign", QStringLiteral("a\U0001F600b"), QStringLiteral("W a | S \U0001F600 | W b")},
        {"surrogate pair in literal text", QStringLiteral("{{\U0001F600}}"), QStringLiteral("S \u00D5\U0001F600\u00F5")},
        {"digits are signs", QStringLiteral("12"), QStringLiteral("S 1 | S 2")},
        {"letters outside the classes are signs", QStringLiteral("Ŝa"), QStringLiteral("S Ŝ | W a")},
        {"control codes at the start", QStringLiteral("&&aR &&lg=0 Text"),
         QStringLiteral("D &&ar_&&lg=0_ | D &&lg=0_ | W Text")},
        {"control codes after a leading blank", QStringLiteral(" &&am &&x Text"),
         QStringLiteral("E | D &&am_ | D &&x_ | W Text")},
        {"control code after a word is not joined", QStringLiteral("Wort &&am &&x"),
         QStringLiteral("W Wort | D &&am_ | D &&x_")},
        {"three lines", QStringLiteral("a\nb\nc"), QStringLiteral("W a | N // W b | N // W c")},
        {"final line break adds no paragraph", QStringLiteral("a\r\nb\r\n"), QStringLiteral("W a | N // W b")},
        {"empty line", QStringLiteral("a\r\n\r\nb"), QStringLiteral("W a | N // N // W b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-fatal check, so one failing row does not hide the rows after it.
        EXPECT_EQ(shortForm(split(c.input)), c.expected);
    }
}

// Checks the fields that the short form does not show, on one text that mixes codes, a word, a
// sign, literal text and an empty part.
TEST(TextSplitter, FieldsOfParts) {
    // The first line has the tokens &&c=3 (0), &&fa (1), "Haus," (2) and {{A}} (3), which gives
    // the WortNr values below. The two blanks after ²x produce the empty part b[1], so the word y
    // ends up as b[4].
    const auto w = split(QStringLiteral("&&c=3 &&fa Haus, {{A}}\n²x  &&ut1 &&wt0 y"));
    ASSERT_EQ(w.size(), 2u);
    const auto& a = w[0];
    // Fatal on purpose: the checks below address parts by index and mean nothing if the split
    // itself differs.
    ASSERT_EQ(shortForm(w), QStringLiteral(
        "D &&c=3_&&fa_ | D &&fa_ | W Haus | S , | S \u00D5A\u00F5 | N // W x^2 | E | D &&ut1_ | D &&wt0_ | W y"));
    // Part indices and token numbers.
    EXPECT_EQ(a[2].WortNr, 2);
    // The comma comes from the same token as "Haus" and shares its number, so WortNr counts tokens
    // and not parts.
    EXPECT_EQ(a[3].WortNr, 2);
    EXPECT_EQ(a[4].WortNr, 3);
    EXPECT_EQ(a[5].WortNr, 4);  // the line break counts the tokens
    // Colour and bold in force, languages only outside literal text.
    EXPECT_EQ(a[2].FarbNr, 3);
    EXPECT_EQ(a[2].FettNr, 1);
    EXPECT_TRUE(a[2].IsWort);
    EXPECT_EQ(a[2].Sprache1, QStringLiteral("deu"));
    EXPECT_EQ(a[2].Sprache2, QStringLiteral("eng"));
    EXPECT_FALSE(a[3].IsWort);
    EXPECT_EQ(a[3].Sprache1, QStringLiteral("deu"));
    EXPECT_TRUE(a[4].Sprache1.isEmpty());
    EXPECT_TRUE(a[4].Sprache2.isEmpty());
    // The line break and empty parts carry neither colour nor bold.
    EXPECT_EQ(a[5].FarbNr, 0);
    EXPECT_EQ(a[5].FettNr, 0);
    // The joined control part is marked for deletion and is no word, though its codes have already
    // set colour 3 and bold for "Haus".
    EXPECT_TRUE(a[0].Loeschen);
    EXPECT_FALSE(a[0].IsWort);
    const auto& b = w[1];
    EXPECT_EQ(b[0].FarbNr, 3);  // colour lasts across paragraphs
    EXPECT_EQ(b[1].FarbNr, 0);  // the empty part does not take it
    EXPECT_EQ(b[1].FettNr, 0);
    // The level mark belongs to its own token: x has level 2, and the empty part right after it is
    // back at 0.
    EXPECT_EQ(b[1].Stufe, 0);
    EXPECT_EQ(b[1].Sprache1, QStringLiteral("deu"));
    // Codes work from their position onwards. &&ut1 and &&wt0 stand between x and y, so y has
    // ParallelNr 1 and no Trennung, while b[0] before them still has Trennung set.
    EXPECT_EQ(b[4].ParallelNr, 1);
    EXPECT_FALSE(b[4].Trennung);
    EXPECT_TRUE(b[0].Trennung);
    // Without variation codes or a preset state these fields keep their zero values on each part
    // of the paragraph, control parts and line break included.
    for (const auto& p : a) {
        EXPECT_EQ(p.StenoNr, 0);
        EXPECT_FALSE(p.KI_Variation);
        EXPECT_EQ(p.KI_Nummer, 0);
    }
}

// Follows each control code to the word behind it, which takes the colour, bold, parallel and
// splitting state in force at that point.
TEST(TextSplitter, WordCodes) {
    struct CodeCase {
        const char* name;
        QString input;  // the last part is the word "w"
        int farb, fett, parallel;
        bool trennung;
    };
    // Each row lists the state expected at "w". In "&&ut1_&&ut0" a single token holds two codes
    // and the later one wins, giving 0. In "&&c=2 x &&c=x w" the second code has no digit, so
    // colour 2 stays in force.
    const CodeCase cases[] = {
        {"colour", QStringLiteral("&&c=7 w"), 7, 0, 0, true},
        {"colour without digit changes nothing", QStringLiteral("&&c=2 x &&c=x w"), 2, 0, 0, true},
        {"upper case codes", QStringLiteral("&&C=4 &&FA &&UT1 &&WT0 w"), 4, 1, 1, false},
        {"later code in one text wins", QStringLiteral("x &&ut1_&&ut0 w"), 0, 0, 0, true},
        {"bold off", QStringLiteral("&&fa x &&fe w"), 0, 0, 0, true},
        {"joined codes: the last token counts", QStringLiteral("&&c=1 &&c=2 w"), 2, 0, 0, true},
        {"splitting back on", QStringLiteral("&&wt0 x &&wt1 w"), 0, 0, 0, true},
        {"state lasts across paragraphs", QStringLiteral("&&c=5 &&fa\nw"), 5, 1, 0, true},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = split(c.input);
        // The last line of a text gets no line-break part, so the last part of the last paragraph
        // is the word, also in the row with two paragraphs.
        const auto& p = w.back().back();
        // Guards the field checks: a row that does not end in "w" would compare the state of some
        // other part.
        ASSERT_EQ(p.Text, QStringLiteral("w"));
        EXPECT_EQ(p.FarbNr, c.farb);
        EXPECT_EQ(p.FettNr, c.fett);
        EXPECT_EQ(p.ParallelNr, c.parallel);
        EXPECT_EQ(p.Trennung, c.trennung);
    }
}

// After &&wt0 the parts carry no Trennung, with one exception: a ¬ inside literal text has it set
// regardless. The same sign outside the braces follows the state like its neighbours.
TEST(TextSplitter, LiteralNotSignMaySplit) {
    const auto w = split(QStringLiteral("&&wt0 {{a¬b}} c¬d"));
    ASSERT_EQ(shortForm(w), QStringLiteral(
        "D &&wt0_ | S \u00D5a\u00F5 | S \u00D5¬\u00F5 | S \u00D5b\u00F5 | W c | S ¬ | W d"));
    EXPECT_FALSE(w[0][1].Trennung);
    EXPECT_TRUE(w[0][2].Trennung);
    EXPECT_FALSE(w[0][5].Trennung);  // outside literal text the sign keeps the state
}

TEST(TextSplitter, LiteralModeLastsAcrossParagraphsAndRuns) {
    // Passed to both calls below, so the flag can be read after each of them.
    SplitZustand state;
    // The braces open in the first paragraph and close in the second, so b is still literal, while
    // c after the closing braces is an ordinary word.
    const auto w = split(QStringLiteral("{{a\nb}} c"), &state);
    EXPECT_EQ(shortForm(w), QStringLiteral("S \u00D5a\u00F5 | N // S \u00D5b\u00F5 | W c"));
    EXPECT_TRUE(w[0][1].Sprache1.isEmpty());  // the line break is made in literal mode
    EXPECT_FALSE(state.LiteralModus);
    // Nothing closes the braces here, so the flag is still set in the caller's state once the call
    // has returned.
    split(QStringLiteral("{{a"), &state);
    EXPECT_TRUE(state.LiteralModus);
}

// Checks how &&g codes fill Glied, GliedText and GliedZahl. The opening quote makes the point, not
// the level: "&&g2=x" reads level 2 but is no point, and an unclosed caption still counts.
TEST(TextSplitter, OutlinePoints) {
    struct PointCase {
        const char* name;
        QString input;
        bool glied;
        QString text;
        // -1 stands for no level. An empty caption also ends at -1 although its code names level
        // 3.
        int zahl;
    };
    // The last row shows the limit of 200 counted in UTF-16 units: 199 letters plus a surrogate
    // pair make 201, and a cut at 200 would leave half a pair, so the pair is dropped as a whole
    // and 199 letters remain.
    const PointCase cases[] = {
        {"level and caption", QStringLiteral("&&g1=\"Einleitung\" Text"), true, QStringLiteral("Einleitung"), 1},
        {"caption keeps its case", QStringLiteral("&&G=\"Mein_Kapitel\""), true, QStringLiteral("Mein_Kapitel"), -1},
        {"no quote", QStringLiteral("&&g=x"), false, QString(), -1},
        {"level without caption", QStringLiteral("&&g2=x"), false, QString(), 2},
        {"empty caption", QStringLiteral("&&g3=\"\""), true, QString(), -1},
        {"unclosed caption", QStringLiteral("&&g4=\"Offen"), true, QStringLiteral("Offen"), 4},
        {"table of contents is no point", QStringLiteral("&&gv"), false, QString(), -1},
        {"caption ends with its token", QStringLiteral("&&g1=\"Offen &&x"), true, QStringLiteral("Offen"), 1},
        {"point in a joined token", QStringLiteral("&&x &&g5=\"B\""), true, QStringLiteral("B"), 5},
        {"caption cut to 200", QStringLiteral("&&g=\"") + QString(250, QLatin1Char('a')), true,
         QString(200, QLatin1Char('a')), -1},
        {"the cut keeps a surrogate pair whole", QStringLiteral("&&g=\"") + QString(199, QLatin1Char('a')) +
                                                     QStringLiteral("\U0001F600b"),
         true, QString(199, QLatin1Char('a')), -1},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = split(c.input);
        // Each input begins with its code, so the control part is the first part. In the joined
        // row it also holds the text of the second token, which is where its point comes from.
        const auto& p = w[0][0];
        EXPECT_TRUE(p.Loeschen);
        EXPECT_EQ(p.Glied, c.glied);
        EXPECT_EQ(p.GliedText, c.text);
        EXPECT_EQ(p.GliedZahl, c.zahl);
        // Outline data must not leak into visible parts. Further control parts are skipped because
        // a joined code may carry a point of its own, as &&g5 does.
        for (size_t k = 1; k < w[0].size(); ++k)
            if (!w[0][k].Loeschen) {
                EXPECT_FALSE(w[0][k].Glied) << k;
                EXPECT_EQ(w[0][k].GliedZahl, -1) << k;
            }
    }
}

TEST(TextSplitter, VariationCodesSwitchVariationOff) {
    SplitZustand state;
    // Starts as if a variation with number 4 were running, which the code in the text then has to
    // end.
    state.KiVariation = true;
    state.KiNummer = 4;
    const auto w = split(QStringLiteral("&&[a=1] x"), &state);
    EXPECT_FALSE(state.KiVariation);
    // The running number moves to KiNummerLetzte before it is reset to 0, so it can still be read
    // after the variation has ended.
    EXPECT_EQ(state.KiNummerLetzte, 4);  // codes act before the control part is made
    EXPECT_EQ(state.KiNummer, 0);
    EXPECT_FALSE(w[0][1].KI_Variation);
    EXPECT_EQ(w[0][1].KI_Nummer, 0);
}

// A word of 120 letters is cut to 100 and the other 20 are dropped, not moved into a part of their
// own. The comma behind it survives, which makes four parts.
TEST(TextSplitter, LongWordIsCutWithMessage) {
    ScriptedUi ui;
    const auto w = split(QStringLiteral("a b ") + QString(120, QLatin1Char('x')) + QStringLiteral(","), nullptr, &ui);
    ASSERT_EQ(w[0].size(), 4u);
    EXPECT_EQ(w[0][2].Text, QString(100, QLatin1Char('x')));
    // The message counts from 1, unlike the indices: w[0][2] is the third word in the first
    // paragraph.
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral(
        "Das 3. Wort im 1. Absatz ist länger als 100 Zeichen und wird auf diese Länge begrenzt.")});
}

// Only word parts are capped: a literal run keeps every sign, a URL of 114
// signs as much as a run of 10,000, without a message; the closing braces
// end literal mode, and the next token is whole.
TEST(TextSplitter, LongLiteralRunsKeepEverySign) {
    ScriptedUi ui;
    SplitZustand state;
    const QString url = QStringLiteral("https://www.example.org/verzeichnis/unterverzeichnis/seite.html?"
                                       "abschnitt=einleitung&sprache=deutsch&s=1#kapitel-1");
    // Keeps the literal in step with the length named in the comment above; the URL has to exceed
    // the 100 signs allowed for a word, or the test would prove nothing.
    ASSERT_EQ(url.size(), 114);
    // The tokens are a (0), the URL (1), the run of ones (2) and b (3). The checks below pick out
    // parts by these numbers.
    const auto w = split(QStringLiteral("a {{") + url + QStringLiteral("}} {{") + QString(10000, QLatin1Char('1')) +
                             QStringLiteral("}} b"),
                         &state, &ui);
    ASSERT_EQ(w.size(), 1u);
    QString urlSigns;
    int ones = 0;
    for (const auto& p : w[0]) {
        if (p.WortNr == 1) {
            // Each literal part is one sign between two marker characters, three units in all,
            // since the URL has no surrogate pairs. Fatal, because the lines below index into the
            // text.
            ASSERT_EQ(p.Text.size(), 3) << p.Text.toStdString();
            EXPECT_EQ(p.Text[0], QChar(0x00D5));
            EXPECT_EQ(p.Text[2], QChar(0x00F5));
            urlSigns += p.Text[1];
        }
        if (p.WortNr == 2 && p.Text == QStringLiteral("\u00D51\u00F5")) ++ones;
    }
    // Joining the middle characters in part order gives back the URL, which shows that no sign is
    // lost, doubled or moved.
    EXPECT_EQ(urlSigns, url);
    EXPECT_EQ(ones, 10000);
    EXPECT_EQ(w[0].back().Text, QStringLiteral("b"));
    EXPECT_TRUE(w[0].back().IsWort);
    EXPECT_FALSE(state.LiteralModus);
    EXPECT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
}

// The callback raises the flag once the second paragraph is finished. The splitter then stops
// before c, and the two finished paragraphs are returned rather than thrown away.
TEST(TextSplitter, StopsWhenAborted) {
    std::atomic<bool> abort{false};
    SplitZustand state;
    SplitUmgebung env;
    // The environment holds only a pointer, so the flag has to outlive the call.
    env.abbruch = &abort;
    int paragraphs = 0;
    env.absatzFertig = [&] {
        if (++paragraphs == 2) abort = true;
    };
    const auto w = TextZerlegen(memoZeilen(QStringLiteral("a\nb\nc\nd")), QString(), QString(), state, env);
    EXPECT_EQ(paragraphs, 2);
    EXPECT_EQ(w.size(), 2u);
}

// Parts of the same text share one copy of it; a part whose text grows (a
// chain takes in the next part) gets a copy of its own and leaves the others.
TEST(TextSplitter, EqualTextsShareOneCopy) {
    // The parts of the first line are Haus (0), und (1), Haus (2), a comma (3), Haus (4) and the
    // line break (5).
    auto w = split(QStringLiteral("Haus und Haus, Haus\nHaus"));
    auto& a = w[0];
    ASSERT_EQ(a[0].Text, QStringLiteral("Haus"));
    ASSERT_EQ(a[2].Text, QStringLiteral("Haus"));
    ASSERT_EQ(w[1][0].Text, QStringLiteral("Haus"));
    // Equal addresses prove sharing, where equal text would not. It has to be constData, because
    // data() on a non-const QString detaches and would itself make the copy.
    EXPECT_EQ(a[0].Text.constData(), a[2].Text.constData());
    EXPECT_EQ(a[0].Text.constData(), w[1][0].Text.constData());  // across paragraphs
    // Taken before the text grows, so the append below has to detach a[2] and leave this copy with
    // the old text.
    const clsKettenwort kept = a[2];
    a[2].Text += a[3].Text;
    EXPECT_EQ(a[2].Text, QStringLiteral("Haus,"));
    EXPECT_EQ(a[0].Text, QStringLiteral("Haus"));
    EXPECT_EQ(w[1][0].Text, QStringLiteral("Haus"));
    EXPECT_EQ(kept.Text, QStringLiteral("Haus"));
    // Destroys the paragraphs and leaves the reference a dangling; from here on only kept may be
    // used.
    w.clear();
    EXPECT_EQ(kept.Text, QStringLiteral("Haus"));  // a copy outlives the split text
}

// A line break ends a line and does not open a new one: "a\n\n" gives "a" and one empty line, not
// two. CRLF counts as one break, a lone CR or LF does too, and an empty text gives no line,
// whereas a single blank gives one.
TEST(TextSplitter, MemoLines) {
    EXPECT_EQ(memoZeilen(QString()), QStringList());
    EXPECT_EQ(memoZeilen(QStringLiteral(" ")), QStringList{QStringLiteral(" ")});
    EXPECT_EQ(memoZeilen(QStringLiteral("a\r\nb\rc\nd")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(memoZeilen(QStringLiteral("a\n\n")), (QStringList{QStringLiteral("a"), QString()}));
    EXPECT_EQ(memoZeilen(QStringLiteral("\r\n")), QStringList{QString()});
}

// The sizes notice a character added to or lost from either class. That changes splitting
// directly, since a character outside both becomes a sign, as Ŝ does in the table of tokens.
TEST(TextSplitter, LettersAreTheTwoClasses) {
    EXPECT_EQ(Grossbuchstaben.size(), 52);
    EXPECT_EQ(Kleinbuchstaben.size(), 53);
    EXPECT_TRUE(istBuchstabe(QChar(0x00DF)));
    EXPECT_TRUE(istBuchstabe(QChar(0x0152)));
    EXPECT_FALSE(istBuchstabe(QLatin1Char('5')));
    EXPECT_FALSE(istBuchstabe(QChar(0x00FF)));  // ÿ is the placeholder, not a letter
}

// Fixes the layout of the key: text, note if present, then v with KI_Nummer and KI_ParamNr, p for
// ParallelNr, c for FarbNr and f for FettNr. Number 12 with parameter 2 gives "##v12_2".
TEST(OutlineKey, Markers) {
    clsKettenwort p;
    p.Text = QStringLiteral("Haus");
    EXPECT_EQ(outlineKey(p), QStringLiteral("Haus_##v0_0_##p0_##c0_##f0"));
    p.Bemerkung = QStringLiteral("Gebäude");
    p.ParallelNr = 1;
    p.FarbNr = 3;
    p.FettNr = 1;
    p.KI_Nummer = 12;
    p.KI_ParamNr = 2;
    EXPECT_EQ(outlineKey(p), QStringLiteral("Haus_##[[Gebäude]]_##v12_2_##p1_##c3_##f1"));
    // These three texts share the placeholder ÿ as their word. The note is still set on p, yet the
    // key leaves it out.
    for (const QString& blank : {QString(), QStringLiteral("\r\n"), QStringLiteral("\x01")}) {
        p.Text = blank;
        EXPECT_EQ(outlineKey(p), QStringLiteral("\u00FF_##v12_2_##p1_##c3_##f1"));
    }
    EXPECT_EQ(layoutKey(QStringLiteral("Haus_##v0_0_##p0_##c0_##f0"), 1), QStringLiteral("Haus_##v0_0_##p0_##c0_##f0_##1"));
    // keyWord goes the other way: it takes what stands before the first marker, turns underscores
    // into blanks and the placeholder into a single blank.
    EXPECT_EQ(keyWord(QStringLiteral("zum_Beispiel_##v0_0_##p0_##c0_##f0")), QStringLiteral("zum Beispiel"));
    EXPECT_EQ(keyWord(QStringLiteral("\u00FF_##v0_0_##p0_##c0_##f0")), QStringLiteral(" "));
}

// The body sets no locale itself, so the result depends on the one the process runs under.
// Lower-casing has to include Ä, while the caption and the ordinary word keep their case.
TEST(TextSplitterLocale, CodesAreCaseInsensitiveUnderGermanLocale) {
    const auto w = split(QStringLiteral("&&AR_&&LG=0 &&G1=\"Äußeres\" Straße"));
    EXPECT_EQ(w[0][0].Text, QStringLiteral("&&ar_&&lg=0_&&g1=\"äußeres\"_"));
    // The first part took in the &&G1 token when the codes were joined, so it carries the same
    // caption as the token's own part.
    EXPECT_EQ(w[0][0].GliedText, QStringLiteral("Äußeres"));
    EXPECT_EQ(w[0][1].GliedText, QStringLiteral("Äußeres"));
    EXPECT_EQ(w[0][2].Text, QStringLiteral("Straße"));
}

} // namespace
