/*
 * Runs the page body writer on hand-made paragraphs and reads the positions back out of the SVG
 * text it produces. LayoutHarness::run() collects the output lines in a Body, whose methods find
 * words and page numbers by pattern. The pages lie below each other in one coordinate system: with
 * the default box of 500 x 901 and a first line offset of 60, line n of page p has its base line
 * at (p - 1) x 901 + 60 + 38 x n. Most expected values follow from that sum.
 */
#include "WriterHarness.h"

#include "common/Numbers.h"
#include "writers/common/WriterProgress.h"
#include "writers/svg/SvgPageLayout.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qw;
using namespace qw::writers;
using qw::test::WriterHarness;

namespace {

const QString kA = QStringLiteral("a_##p0_##1");
const QString kB = QStringLiteral("b_##p0_##1");

struct Placed {
    double x = 0;
    double base = 0;   // the word's base line
    int id = 0;
    int page = 0;
};

// Holds the lines in the order they were written. lastY is the value the body writer returned.
struct Body {
    QStringList lines;
    double lastY = 0;
    QString text() const { return lines.join(QLatin1Char('\n')); }

    // The pattern takes only references to numbered outlines, so guide lines and the logo are not
    // counted as words. H has to be the box height the body was written with, or the page numbers
    // come out wrong.
    std::vector<Placed> words(double H = 901) const {
        std::vector<Placed> out;
        static const QRegularExpression re(QStringLiteral("<use x=\"([^\"]+)\" y=\"([^\"]+)\" xlink:href=\"#id(\\d+)\" />"));
        auto it = re.globalMatch(text());
        while (it.hasNext()) {
            const auto m = it.next();
            Placed p;
            p.x = m.captured(1).toDouble();
            // The y in the file lies 47.5 above the base line: a word on the first line is written
            // at 50.50 and stands on 98.
            p.base = m.captured(2).toDouble() + 47.5;
            p.id = m.captured(3).toInt();
            // A base line at 999 gives floor(999 / 901) + 1 = 2. This has no meaning for
            // continuous output, which runs on past 901 without pages.
            p.page = int(std::floor(p.base / H)) + 1;
            out.push_back(p);
        }
        return out;
    }
    // Only texts made of digits alone match, which leaves the credit line out. An entry reads
    // number@x,y.
    QStringList pageNumbers() const {
        QStringList out;
        static const QRegularExpression re(QStringLiteral("<text x=\"([^\"]+)\" y=\"([^\"]+)\">(\\d+)</text>"));
        auto it = re.globalMatch(text());
        while (it.hasNext()) {
            const auto m = it.next();
            out << m.captured(3) + QLatin1Char('@') + m.captured(1) + QLatin1Char(',') + m.captured(2);
        }
        return out;
    }
};

struct LayoutHarness : WriterHarness {
    LayoutHarness() {
        // The order of these two calls sets the ids: kA becomes 1 and kB becomes 2, which the
        // tests rely on to tell the words apart.
        outline(kA);
        outline(kB);
        // The body is called directly here, so the footer values that a full document run puts
        // into the globals are set by hand. With a digit width of 6, a single digit centred in 500
        // starts at 247.
        in.globals.FussSchriftgroesse = 8;
        in.globals.FussZiffernBreite = 6;
    }
    Body run(double W = 500, double H = 901, int zeile1Y = 60) {
        Body b;
        WriterProgress progress(in);
        b.lastY = SvgSeitenSchreiben({W, H, zeile1Y}, in, [&b](const QByteArray& line) { b.lines << QString::fromUtf8(line); }, progress);
        return b;
    }
    // n lines of one word each, with the given fields.
    void textLines(int n, std::function<void(clsStenogrammWort&)> edit = {}) {
        std::vector<StenogrammZeile> lines;
        for (int i = 0; i < n; ++i) {
            auto w = word(kA);
            if (edit) edit(w);
            lines.push_back({w});
        }
        paragraph(lines);
    }
};

} // namespace

TEST(SvgPageLayout, PageCapacityWithAndWithoutPageNumbers) {
    {
        LayoutHarness h;
        h.textLines(25);
        const auto w = h.run().words();
        ASSERT_EQ(w.size(), 25u);
        EXPECT_DOUBLE_EQ(w[20].base, 60 + 38 * 21);          // line 21 still fits
        EXPECT_DOUBLE_EQ(w[21].base, 901 + 60 + 38);         // line 22 starts page 2
    }
    {
        LayoutHarness h;
        h.textLines(25, [](clsStenogrammWort& w) { w.FussZ = true; });
        const Body b = h.run();
        const auto w = b.words();
        EXPECT_DOUBLE_EQ(w[19].base, 60 + 38 * 20);
        EXPECT_EQ(w[20].page, 2);
        // Page 1 gets its number; the last page holds the credit instead.
        EXPECT_EQ(b.pageNumbers(), QStringList{QStringLiteral("1@247.00,891.50")});
        EXPECT_EQ(h.in.globals.FooterPageNumber, 2);
    }
    {
        LayoutHarness h;
        // At 20 lines a page, 45 lines take three pages. The first two get numbers and the third
        // holds the credit.
        h.textLines(45, [](clsStenogrammWort& w) { w.FussZ = true; });
        // FussS on the first word sets the number that counting starts from, here 10.
        h.doc.absaetze[0][0][0].FussS = 10;
        // A two-digit number starts one digit width left of the middle.
        EXPECT_EQ(h.run().pageNumbers(),
                  (QStringList{QStringLiteral("10@244.00,891.50"), QStringLiteral("11@244.00,1792.50")}));
    }
}

// "r" goes on to the next odd page and "l" to the next even one, so from page 1 "l" needs one step
// and "r" two. A digit gives the number of pages to advance, 5 leading from page 1 to 6. A missing
// digit, 0 and an unknown letter all advance by one.
TEST(SvgPageLayout, PageBreakAdvances) {
    struct Case { const char* code; bool fromEvenPage; int wantPage; };
    const Case cases[] = {
        {"&&nsr", false, 3}, {"&&nsr", true, 3}, {"&&nsl", false, 2}, {"&&nsl", true, 4},
        {"&&ns5", false, 6}, {"&&ns", false, 2}, {"&&ns1", false, 2}, {"&&ns0", false, 2},
        {"&&nsx", true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << (c.fromEvenPage ? " from page 2" : " from page 1"));
        LayoutHarness h;
        std::vector<StenogrammZeile> lines;
        lines.push_back({h.word(kA)});
        // This first break leads to page 2 without drawing a word there, so the list below still
        // has two entries.
        if (c.fromEvenPage) lines.push_back({h.pageBreak()});
        lines.push_back({h.pageBreak(QString::fromLatin1(c.code))});
        lines.push_back({h.word(kB)});
        h.paragraph(lines);
        const auto w = h.run().words();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[1].page, c.wantPage);
        // Whatever the number of pages skipped, the next word stands on the first line of its
        // page.
        EXPECT_DOUBLE_EQ(std::fmod(w[1].base, 901), 60 + 38);
    }
}

TEST(SvgPageLayout, ContinuousOutputTurnsBreaksIntoSpace) {
    for (int space : {3, 0}) {
        SCOPED_TRACE(space);
        LayoutHarness h;
        auto cont = [&](clsStenogrammWort w) {
            w.SeitenWechsel = quint8(space);
            return w;
        };
        h.paragraph({{cont(h.word(kA))}, {cont(h.pageBreak())}, {cont(h.word(kB))}});
        const auto w = h.run().words();
        ASSERT_EQ(w.size(), 2u);
        EXPECT_DOUBLE_EQ(w[1].base, 60 + 38 * (2 + space));
        EXPECT_EQ(h.in.globals.SeitenWechselWert, space);
    }
    // Continuous lines never change the page.
    LayoutHarness h;
    h.textLines(40, [](clsStenogrammWort& w) { w.SeitenWechsel = 2; });
    const auto w = h.run().words();
    // The last base line is at 1580, far beyond the page height of 901, and no jump has been added
    // on the way.
    EXPECT_DOUBLE_EQ(w.back().base, 60 + 38 * 40);
}

// Breaks and placeholders are not in the outline list, so looking them up would raise the "not
// found" dialog. Exactly one dialog is expected, for the word that really is missing, and the word
// after it is still drawn. That leaves five words: two from the second line, two from the third
// and one from the fourth.
TEST(SvgPageLayout, SpecialEntriesAreNeverLookedUp) {
    LayoutHarness h;
    auto lateBreak = h.pageBreak();
    h.paragraph({
        {h.pageBreak(), h.word(kA)},                       // the rest of a break line is not drawn
        {h.word(kA), lateBreak, h.word(kB, 30)},           // a break inside a line breaks nothing
        {h.placeholder(), h.word(kB, 1), h.word(kA, 25)},  // words after a placeholder are drawn
        {h.word(QStringLiteral("fehlt_##p0_##1")), h.word(kB, 40)},
    });
    const Body b = h.run();
    const auto w = b.words();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].page, 2);
    EXPECT_EQ(w[1].id, 2);
    EXPECT_DOUBLE_EQ(w[1].x, 30);
    EXPECT_DOUBLE_EQ(w[2].base, w[1].base + 38);
    EXPECT_EQ(w[2].id, 2);
    EXPECT_EQ(w[3].id, 1);
    EXPECT_EQ(h.ui.dialogTexts(),
              QStringList{QStringLiteral("Bei SVG-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n"
                                         "[fehlt_##p0_##1]")});
}

// The guide line is drawn across the box from x 1 and then covered where it should not show. The
// mask begins at 0.50 and is 2.50 wide, so it ends at 3, the x of the first real word. The
// placeholder in front of it does not count as the start.
TEST(SvgPageLayout, GuideLinesOfAPlaceholderLineStartAtItsFirstWord) {
    LayoutHarness h;
    auto p = h.placeholder();
    p.LinieG = true;
    p.LinieL = 0;
    auto a = h.word(kA, 3);
    a.LinieG = true;
    a.LinieL = 0;
    h.paragraph({{p, a}});
    const QString body = h.run().text();
    EXPECT_TRUE(body.contains(QStringLiteral("<use x=\"1\" y=\"98.00\" xlink:href=\"#Lg\" />")));
    EXPECT_TRUE(body.contains(QStringLiteral("<rect x =\"0.50\" y =\"97.00\" width =\"2.50\" height =\"2\" id=\"ka\" />")));
}

// A paragraph whose first line would be the last on a page moves to the next page with its second
// line. That happens only if AbsKontr is on, paragraphs come before and after it, and its second
// line has text. Each row after the first takes away one of these conditions and expects the line
// to stay on page 1.
TEST(SvgPageLayout, OrphanControl) {
    struct Case { bool absKontr; int before; bool lastParagraph; bool nextLineText; int wantPage; };
    const Case cases[] = {
        {true, 1, false, true, 2},    // moves with its next line
        {false, 1, false, true, 1},   // off
        {true, 0, false, true, 1},    // first paragraph
        {true, 1, true, true, 1},     // last paragraph
        {true, 1, false, false, 1},   // next line without text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.absKontr << c.before << c.lastParagraph << c.nextLineText);
        LayoutHarness h;
        // Lines 1..19 with text and line 20 empty, so the paragraph under test starts at line 21, the last that fits.
        std::vector<StenogrammZeile> fill;
        for (int i = 0; i < 19; ++i) fill.push_back({h.word(kA)});
        // The empty line still takes up its 38, which puts the next line at 60 + 38 x 21 = 858.
        fill.emplace_back();
        if (c.before == 0) {
            // The paragraph under test is the first one: its first 20 lines lead up to it.
            std::vector<StenogrammZeile> lines = fill;
            auto w = h.word(kB);
            w.AbsKontr = c.absKontr;
            lines.push_back({w});
            lines.push_back({c.nextLineText ? h.word(kA) : h.placeholder()});
            h.paragraph(lines);
            h.paragraph({{h.word(kA)}});
        } else {
            h.paragraph(fill);
            auto w = h.word(kB);
            w.AbsKontr = c.absKontr;
            auto next = h.word(kA);
            // A lone "_" counts as a line without text, as opposed to the word kA.
            if (!c.nextLineText) next.Text = QStringLiteral("_");
            h.paragraph({{w}, {next}});
            if (!c.lastParagraph) h.paragraph({{h.word(kA)}});
        }
        const auto w = h.run().words();
        // kB is used just once in each case, so id 2 finds the line under test whatever surrounds
        // it.
        const auto it = std::find_if(w.begin(), w.end(), [](const Placed& p) { return p.id == 2; });
        ASSERT_NE(it, w.end());
        EXPECT_EQ(it->page, c.wantPage);
        if (c.wantPage == 2) EXPECT_DOUBLE_EQ(it->base, 901 + 60 + 38);
        else EXPECT_DOUBLE_EQ(it->base, 60 + 38 * 21);
    }
}

TEST(SvgPageLayout, EmptyLinesTakeTheirPlace) {
    LayoutHarness h;
    h.paragraph({{h.word(kA)}, {}, {h.word(kB)}});
    const auto w = h.run().words();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_DOUBLE_EQ(w[1].base, 60 + 38 * 3);
}

// A masked line needs up to two masks, one on each side. With help lines there are four lines, the
// base line and three #Lh, which makes 4 x 2 = 8 masks. With LinieL 0 the masks reach up to the
// words, so a first word at 2.5 gets a left mask of 2.5 - 0.5 = 2.00. With LinieL 1 they cover the
// margins instead: RandL 10 gives a width of 50, and without margins there is no mask.
TEST(SvgPageLayout, GuideLinesAndMasks) {
    struct Case { float x0; bool linieG; bool linieH; int linieL; int randL; int randR; int lh; int masks; const char* leftMask; };
    const Case cases[] = {
        {2.0f, true, false, 0, 0, 0, 0, 1, nullptr},        // no left mask at 2
        {2.5f, true, false, 0, 0, 0, 0, 2, "<rect x =\"0.50\" y =\"97.00\" width =\"2.00\""},
        {2.5f, true, true, 0, 0, 0, 3, 8, nullptr},
        {2.5f, false, true, 0, 0, 0, 0, 0, nullptr},        // help lines need the base line
        {1.0f, true, true, 1, 10, 5, 3, 8, "<rect x =\"0.50\" y =\"97.00\" width =\"50.00\""},
        {1.0f, true, false, 1, 0, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " G" << c.linieG << " H" << c.linieH << " L" << c.linieL);
        LayoutHarness h;
        auto first = h.word(kA, c.x0);
        auto last = h.word(kB, 100);
        for (auto* w : {&first, &last}) {
            w->LinieG = c.linieG;
            w->LinieH = c.linieH;
            w->LinieL = c.linieL;
            w->RandL = c.randL;
            w->RandR = c.randR;
        }
        h.paragraph({{first, last}});
        const QString body = h.run().text();
        EXPECT_EQ(test::countOf(body, QStringLiteral("#Lg\"")), c.linieG ? 1 : 0);
        EXPECT_EQ(test::countOf(body, QStringLiteral("#Lh\"")), c.lh);
        EXPECT_EQ(test::countOf(body, QStringLiteral("<rect ")), c.masks);
        if (c.leftMask) { EXPECT_TRUE(body.contains(QString::fromLatin1(c.leftMask))) << body.toStdString(); }
    }
    // The right margin mask reaches to the box edge.
    LayoutHarness h;
    auto w = h.word(kA);
    w.LinieG = true;
    w.RandR = 5;
    h.paragraph({{w}});
    // The mask starts at 474 and is 26 wide, so it ends exactly at the box width of 500.
    EXPECT_TRUE(h.run().text().contains(QStringLiteral("<rect x =\"474.00\" y =\"97.00\" width =\"26.00\" height =\"2\" id=\"ka\" />")));
}

// The logo needs three free lines. With page numbers a page holds 20, so 17 lines leave room and
// 18 do not. It stands 38 x 2.75 = 104.5 above the lower edge of its page, at 796.50 or 1697.50.
TEST(SvgPageLayout, LogoMovesToANewPageWhenThreeLinesNoLongerFit) {
    struct Case { int lines; int wantLogoPage; };
    for (const Case c : {Case{17, 1}, Case{18, 2}}) {
        SCOPED_TRACE(c.lines);
        LayoutHarness h;
        h.doc.settings.LogoFlag = true;
        h.textLines(c.lines, [](clsStenogrammWort& w) { w.FussZ = true; });
        const Body b = h.run();
        const QString logo = QStringLiteral("<use x=\"212.00\" y=\"%1\" xlink:href=\"#QWLogo\" />")
                                 .arg(num::fixed(c.wantLogoPage * 901 - 38 * 2.75, 2, num::RoundMode::HalfAwayOn15Digits));
        EXPECT_TRUE(b.text().contains(logo)) << b.text().toStdString();
        // Page 1 gets a number only when the logo has moved on, as the last page carries the
        // credit.
        EXPECT_EQ(b.pageNumbers().size(), c.wantLogoPage - 1);
        EXPECT_DOUBLE_EQ(b.lastY, c.wantLogoPage * 901 - 9.5);
    }
}

// The credit is centred on one line if the box is wide enough and split into two lines if not. On
// a page the lower line keeps its place at 891.50 and the upper one goes above it.
TEST(SvgPageLayout, CreditLine) {
    {
        LayoutHarness h;
        h.textLines(1);
        const Body b = h.run();
        // 34 characters, half an em each at 8: 136 x 1.35 = 183.6, rounded 184.
        EXPECT_EQ(b.lines.last(), QStringLiteral("<text x=\"158.00\" y=\"891.50\">Quillwerk [2026-12-27] by Quorvald</text>"));
        EXPECT_DOUBLE_EQ(b.lastY, 891.5);
    }
    {
        LayoutHarness h;
        h.textLines(1);
        const Body b = h.run(100);
        // The first part has 22 characters: 22 x 4 x 1.35 = 118.8, rounded 119, so it starts at 50
        // - 59.5 = -9.50. It is wider than the box and sticks out on both sides. The second part,
        // 59 wide, starts at 20.50.
        EXPECT_EQ(b.lines.last(), QStringLiteral("<text x=\"-9.50\" y=\"878.00\">Quillwerk [2026-12-27]</text>"
                                                 "<text x=\"20.50\" y=\"891.50\">by Quorvald</text>"));
    }
    {
        LayoutHarness h;
        h.textLines(2, [](clsStenogrammWort& w) { w.SeitenWechsel = 0; });
        const Body b = h.run(100);
        // Continuous output has no page edge to stand on, so the credit follows the text: the last
        // base line is 60 + 76 = 136, and the first part comes two lines below it, at 212.
        EXPECT_EQ(b.lines.last(), QStringLiteral("<text x=\"-9.50\" y=\"212.00\">Quillwerk [2026-12-27]</text>"
                                                 "<text x=\"20.50\" y=\"230.00\">by Quorvald</text>"));
        EXPECT_DOUBLE_EQ(b.lastY, 230);
    }
}

// An output line is closed after 20 words, and the remainder is written when the text line ends.
// This concerns the lines of the file only, as all 45 words stand on one line of the page.
TEST(SvgPageLayout, WordsAreGatheredIntoOutputLinesOfTwenty) {
    LayoutHarness h;
    StenogrammZeile line;
    for (int i = 0; i < 45; ++i) line.push_back(h.word(kA, float(1 + i * 10), 8));
    h.paragraph({line});
    const Body b = h.run();
    ASSERT_EQ(b.lines.size(), 4);  // 20, 20, 5 words, the credit
    EXPECT_EQ(test::countOf(b.lines[0], QStringLiteral("<use ")), 20);
    EXPECT_EQ(test::countOf(b.lines[1], QStringLiteral("<use ")), 20);
    EXPECT_EQ(test::countOf(b.lines[2], QStringLiteral("<use ")), 5);
}

TEST(SvgPageLayout, CancelStopsTheBody) {
    LayoutHarness h;
    h.textLines(5);
    h.abbruch = true;
    const Body b = h.run();
    EXPECT_LE(b.words().size(), 1u);  // tested after each word
    // A cancelled body returns 0 and not the y of a credit line.
    EXPECT_DOUBLE_EQ(b.lastY, 0);
}
