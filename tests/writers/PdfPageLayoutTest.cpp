// The pages of the PDF: placing, guide lines, page breaks, orphan control,
// and the completion with page numbers, mark, credit line, logo and blank
// pages. The template is 500 x 900 with Zeile1Y 60: 21 lines per page.

#include "writers/pdf/PdfDocument.h"

#include "PdfReading.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::writers;
using test::PdfDatei;
using test::WriterHarness;

namespace {

// The entire content of a blank page: it has neither the base transform nor a q or Q around it, so
// tests recognise such a page by comparing its whole content with this. F1 is object 7 here,
// whereas on a page with words F1 is the first outline drawn there.
const QByteArray kMark = "1 0 0 -1 22.6772 60.00 cm 1 0 0 1 0 0 cm 1 0 0 1 1 48.5 cm /F1 Do";
// Flips the y axis and scales what follows. 819.2126 is the height of A4 in points, 841.8898, less
// the 22.6772 that also indents x. With another zoom level the factor differs, so this prefix fits
// only documents that keep the harness's zoom setting.
const QByteArray kBase = "1 0 0 -1 22.6772 819.2126 cm 0.751300 0 0 0.751300 0 0 cm\n";
// The harness measures half an em per character: the credit line at 8 is 136
// wide, drawn at the zoom 1.35 x 0.7513 on a page 500 wide: centred at x
// 250 - 137.9387 / 2, its baseline 4.5 below the page's bottom at 901.
const QByteArray kCredit =
    "\nQ q \n1 0 0 -1 0 0 cm BT /Font1 8 Tf 181.030662 -905.500000 Td (Quillwerk [2026-12-27] by Quorvald) Tj ET";

// The number alone tells the keys apart. Rows and words both take their key from here, so word(3)
// refers to the row that outlines() added fourth.
QString key(int i) { return QStringLiteral("w%1_##p0_##1").arg(i); }

// Outlines w0 .. w(n-1), 20 wide.
void outlines(WriterHarness& h, int n) {
    for (int i = 0; i < n; ++i) test::pdfOutline(h, key(i), 20);
}

// x is an absolute position on the line, while the drawing holds differences. With the default of
// 1, the first word of a page comes out as "1.00 88.50 cm".
clsStenogrammWort word(int i, float x = 1) { return WriterHarness::word(key(i), x); }

StenogrammZeile lineOf(int i) { return {word(i)}; }

// The drawing of page p: the content without its base transform.
QByteArray drawing(const PdfDatei& d, int p) {
    // Content that does not start with kBase comes back unchanged, as it does for blank pages and
    // for another zoom. A match on the result therefore does not prove that the transform was
    // there.
    const QByteArray c = d.content(p);
    return c.startsWith(kBase) ? c.mid(kBase.size()) : c;
}

PdfDatei written(WriterHarness& h) {
    // EXPECT is used because a gtest ASSERT cannot leave a function that returns a value. After a
    // failed read pages() is 0, so a test that first asserts its page count stops before it
    // indexes a page.
    PdfDatei d = test::writePdf(h);
    EXPECT_TRUE(d.ok()) << d.error.toStdString() << h.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
    return d;
}

} // namespace

TEST(PdfPageLayout, WordsMoveRelativeToTheWordBefore) {
    WriterHarness h;
    outlines(h, 2);
    // The x steps are 40 - 12.5 = 27.5, 70 - 40 = 30 and, back on the next line, 12.5 - 70 =
    // -57.5. A line is 38 high. The two empty lines draw nothing but still count, so the last word
    // moves down by 3 x 38 = 114.
    h.paragraph({{word(0, 12.5f), word(1, 40), word(0, 70)}, {word(0, 12.5f)}, {}, {}, {word(1, 12.5f)}});
    const PdfDatei d = written(h);
    ASSERT_EQ(d.pages(), 4);
    EXPECT_TRUE(drawing(d, 0).startsWith("q  1 0 0 1 12.50 88.50 cm /F1 Do 1 0 0 1 27.50 0.00 cm /F2 Do"
                                         " 1 0 0 1 30.00 0.00 cm /F1 Do 1 0 0 1 -57.50 38.00 cm /F1 Do"
                                         " 1 0 0 1 0.00 114.00 cm /F2 Do"))
        << drawing(d, 0).toStdString();
    // Outline objects are numbered from 9 in the order of their rows: w0 is 9 and w1 is 10.
    EXPECT_EQ(d.resources(0), QByteArray("<</F1 9 0 R/F2 10 0 R>>"));
}

TEST(PdfPageLayout, AnOutlineGetsAnIndexOnEveryPage) {
    WriterHarness h;
    outlines(h, 2);
    // w1 is drawn first, so it becomes F1 although its object number, 10, is the higher one. The
    // second page starts counting again, which makes w0 F1 there after it was F2 on the first
    // page.
    h.paragraph({{word(1), word(0)}, {WriterHarness::pageBreak()}, {word(0)}});
    const PdfDatei d = written(h);
    EXPECT_EQ(d.resources(0), QByteArray("<</F1 10 0 R/F2 9 0 R>>"));
    EXPECT_EQ(d.resources(1), QByteArray("<</F1 9 0 R>>"));
    EXPECT_TRUE(drawing(d, 1).startsWith("q  1 0 0 1 1.00 88.50 cm /F1 Do"));
}

TEST(PdfPageLayout, LongListsBreakTheirLines) {
    WriterHarness h;
    // 62 different outlines are just enough for a third line of resources: 30 entries, then 31,
    // then the one left over.
    outlines(h, 62);
    StenogrammZeile line;
    for (int i = 0; i < 62; ++i) line.push_back(word(i, float(i)));
    h.paragraph({line});
    const PdfDatei d = written(h);
    const QList<QByteArray> res = d.resources(0).split('\n');
    ASSERT_EQ(res.size(), 3);
    EXPECT_EQ(test::occurrences(res[0], "/F"), 30);
    EXPECT_EQ(test::occurrences(res[1], "/F"), 31);
    // F31 is w30, the 31st outline used, and its object is 9 + 30 = 39.
    EXPECT_TRUE(res[1].startsWith("/F31 39 0 R"));
    // Words: 20 on the first line of the drawing, then 21 to a line.
    const QList<QByteArray> lines = drawing(d, 0).split('\n');
    EXPECT_EQ(test::occurrences(lines[0], " Do"), 20);
    // w20 at x 20 follows w19 at x 19, so the step of 1.00 shows that a line break in the stream
    // leaves the relative moves alone.
    EXPECT_TRUE(lines[1].startsWith("1 0 0 1 1.00 0.00 cm /F21 Do"));
    EXPECT_EQ(test::occurrences(lines[1], " Do"), 21);
}

TEST(PdfPageLayout, GuideLines) {
    struct Case {
        const char* name;
        bool G, H;
        int L, randL, randR;
        const char* expected;  // what the drawing holds before the first word
    };
    // Margins of 10 move both ends of the line in by 50 here, from 1 to 51 and from 499 to 449.
    // With LinieL 0 the margins have no effect and the line follows the words. Help lines
    // accompany a guide line only: LinieH without LinieG draws nothing.
    const Case cases[] = {
        {"across", true, false, 1, 10, 10, "q \n0.40 w 0.7 0.7 0.7 RG [] 0 d 51.00 88.80 m 449.00 88.80 l S\n 1 0 0 1 5.00"},
        {"across with help lines", true, true, 1, 0, 0,
         "q \n0.40 w 0.7 0.7 0.7 RG [] 0 d 1.00 88.80 m 499.00 88.80 l S\n[0.6 1.8] 0 d 1.00 69.50 m 499.00 69.50 l S "
         "1.00 79.00 m 499.00 79.00 l S 1.00 98.00 m 499.00 98.00 l S [] 0 d\n 1 0 0 1 5.00"},
        {"under the words", true, false, 0, 10, 10, "q \n0.40 w 0.7 0.7 0.7 RG 5.00 88.80 m 56.00 88.80 l S\n 1 0 0 1 5.00"},
        {"help lines alone", false, true, 1, 0, 0, "q  1 0 0 1 5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        h.doc.settings.Zeilenbreite = 500;
        outlines(h, 2);
        // For the line under the words these positions give the ends: it starts at the first
        // word's 5 and stops at 35 + 21 = 56, where 21 is the Breite that pdfOutline sets for a
        // width of 20.
        StenogrammZeile line{word(0, 5), word(1, 35)};
        for (auto& w : line) {
            w.LinieG = c.G;
            w.LinieH = c.H;
            w.LinieL = c.L;
            w.RandL = c.randL;
            w.RandR = c.randR;
        }
        h.paragraph({line});
        const PdfDatei d = written(h);
        EXPECT_TRUE(drawing(d, 0).startsWith(c.expected)) << drawing(d, 0).toStdString();
    }
    // On a later line the x values are relative to the word drawn last.
    WriterHarness h;
    h.doc.settings.Zeilenbreite = 500;
    outlines(h, 1);
    clsStenogrammWort second = word(0, 30);
    second.LinieG = true;
    h.paragraph({{word(0, 40)}, {second}});
    // The word drawn last stands at x 40, so the ends 1 and 499 become -39 and 459, and the word
    // at 30 becomes -10. The height is 38 for the new line plus the 0.30 by which 88.80 lies below
    // 88.50 on a first line.
    EXPECT_TRUE(written(h).content(0).contains(" cm /F1 Do\n0.40 w 0.7 0.7 0.7 RG [] 0 d -39.00 38.30 m 459.00 38.30 l S\n"
                                               " 1 0 0 1 -10.00 38.00 cm /F1 Do"));
}

TEST(PdfPageLayout, PageBreaks) {
    struct Case {
        const char* name;
        std::vector<const char*> breaks;  // page-break lines between single-word lines
        QList<bool> blank;                // which pages are blank, padding included
    };
    // After "r" the text goes on at an odd page and after "l" at an even one, with a blank page
    // put in only where the next page has the wrong parity. "3" leaves two blank pages, so text
    // from page 1 resumes on page 4. An unknown character acts as a plain break. Blank pages at
    // the end pad the count to 4.
    const Case cases[] = {
        {"r on page 1", {"&&nsr"}, {false, true, false, true}},
        {"r on page 2", {"&&ns", "&&nsr"}, {false, false, false, true}},
        {"l on page 1", {"&&nsl"}, {false, false, true, true}},
        {"l on page 2", {"&&ns", "&&nsl"}, {false, false, true, false}},
        {"3", {"&&ns3"}, {false, true, true, false}},
        {"other character", {"&&nsx"}, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        outlines(h, 1);
        std::vector<StenogrammZeile> lines{lineOf(0)};
        for (const char* code : c.breaks) {
            lines.push_back({WriterHarness::pageBreak(QString::fromLatin1(code))});
            lines.push_back(lineOf(0));
        }
        h.paragraph(lines);
        const PdfDatei d = written(h);
        ASSERT_EQ(d.pages(), c.blank.size());
        for (int p = 0; p < d.pages(); ++p) {
            SCOPED_TRACE(p);
            // Resources and content must agree on which pages are blank: a blank page refers to
            // the mark's object and to nothing else.
            EXPECT_EQ(d.resources(p) == "<</F1 7 0 R>>", c.blank[p]);
            EXPECT_EQ(d.content(p) == kMark, c.blank[p]);
        }
    }
}

TEST(PdfPageLayout, APageWithoutOutlinesGetsTheMark) {
    WriterHarness h;
    outlines(h, 1);
    // Two breaks in a row leave page 2 without words. It is not a blank page in the sense of
    // kMark: its drawing is opened and closed with q and Q, and the mark is put in between.
    h.paragraph({lineOf(0), {WriterHarness::pageBreak()}, {WriterHarness::pageBreak()}, lineOf(0)});
    const PdfDatei d = written(h);
    ASSERT_EQ(d.pages(), 4);
    EXPECT_EQ(d.resources(1), QByteArray("<</F1 7 0 R>>"));
    EXPECT_EQ(drawing(d, 1), "q \n" + kMark + "\nQ ");
    EXPECT_FALSE(d.content(2).contains(kMark));
}

TEST(PdfPageLayout, ContentsPlaceholders) {
    WriterHarness h;
    outlines(h, 2);
    // A line of its own stays empty; words after one on its line are drawn.
    h.paragraph({lineOf(0), {WriterHarness::placeholder()}, {WriterHarness::placeholder(), word(1, 7)}});
    const PdfDatei d = written(h);
    // The placeholder's own line keeps its height, so w1 is two lines down, 2 x 38 = 76, and 7 - 1
    // = 6 to the right of w0.
    EXPECT_TRUE(drawing(d, 0).startsWith("q  1 0 0 1 1.00 88.50 cm /F1 Do 1 0 0 1 6.00 76.00 cm /F2 Do"))
        << drawing(d, 0).toStdString();
}

TEST(PdfPageLayout, OrphanControl) {
    // Paragraph 1 has 19 lines of text and an empty line: the next line is
    // line 21, the last that fits.
    struct Case { const char* name; bool secondHasText; bool middle; bool moves; };
    // A flagged line at the foot of the page moves only if the line after it has text and another
    // paragraph follows its own.
    const Case cases[] = {
        {"moves with the line after it", true, true, true},
        {"the line after it is empty", false, true, false},
        {"the last paragraph never moves", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        outlines(h, 2);
        std::vector<StenogrammZeile> first(19, lineOf(0));
        first.emplace_back();
        h.paragraph(first);
        // w1 occurs once in the document, so its index shows where it went: F2 on page 1 if it
        // stayed behind w0, or F1 of page 2, object 10, if it moved.
        clsStenogrammWort w = word(1);
        w.AbsKontr = true;
        StenogrammZeile second;
        if (c.secondHasText) second = {word(0)};
        h.paragraph({{w}, second});
        if (c.middle) h.paragraph({lineOf(0)});
        const PdfDatei d = written(h);
        EXPECT_EQ(drawing(d, 0).contains("/F2 Do"), !c.moves);
        EXPECT_EQ(d.resources(1).startsWith("<</F1 10 0 R"), c.moves) << d.resources(1).toStdString();
    }
}

TEST(PdfPageLayout, OrphanControlOnAPageOfOneLineEnds) {
    WriterHarness h;
    h.doc.vorlage->Hoehe = 120;  // one line to a page
    outlines(h, 1);
    clsStenogrammWort w = word(0);
    w.AbsKontr = true;
    h.paragraph({lineOf(0)});
    // With one line to a page, a flagged line is the last of its page wherever it goes, so moving
    // it can never bring it together with the next. The writer has to go on regardless: five lines
    // take five pages, padded to 8.
    h.paragraph({{w}, {w}, {w}});
    h.paragraph({lineOf(0)});
    const PdfDatei d = written(h);
    EXPECT_EQ(d.pages(), 8);
    for (int p = 0; p < 5; ++p) EXPECT_TRUE(drawing(d, p).contains("/F1 Do")) << p;
}

TEST(PdfPageLayout, PageNumbers) {
    WriterHarness h;
    outlines(h, 1);
    clsStenogrammWort first = word(0);
    first.FussZ = true;
    first.FussS = 3;
    clsStenogrammWort numbered = word(0);
    numbered.FussZ = true;
    clsStenogrammWort breakThree = WriterHarness::pageBreak(QStringLiteral("&&ns3"));
    breakThree.FussZ = true;
    clsStenogrammWort breakOne = WriterHarness::pageBreak();
    breakOne.FussZ = true;
    // The count starts at 3 from FussS. The "3" break adds two blank pages, which count as 4 and 5
    // without showing a number, so the next text page is 6. The page after breakOne would be 7,
    // but it is the last with text and carries the credit line instead.
    h.paragraph({{first}, {breakThree}, {numbered}, {breakOne}, {numbered}});
    const PdfDatei d = written(h);
    ASSERT_EQ(d.pages(), 8);
    // A digit is 4 wide at 8, 4.0570 at the zoom: one digit centred at 250 - 2.0285.
    EXPECT_TRUE(drawing(d, 0).endsWith("\nQ \n1 0 0 -1 0 0 cm BT /Font1 8 Tf 247.971490 -905.50 Td (3) Tj ET"))
        << drawing(d, 0).toStdString();
    EXPECT_EQ(d.content(1), kMark);
    EXPECT_EQ(d.content(2), kMark);
    // Blank pages of a page break count; the page number of the last page is never written.
    EXPECT_TRUE(drawing(d, 3).endsWith("\nQ \n1 0 0 -1 0 0 cm BT /Font1 8 Tf 247.971490 -905.50 Td (6) Tj ET"))
        << drawing(d, 3).toStdString();
    EXPECT_TRUE(drawing(d, 4).endsWith(kCredit + "\nQ ")) << drawing(d, 4).toStdString();
    EXPECT_EQ(test::occurrences(d.content(4), "Tj ET"), 1);
}

TEST(PdfPageLayout, CreditLineAndLogo) {
    struct Case {
        const char* name;
        int breite;
        int zoom;
        bool logo;
        int lines;
        QByteArray ending;     // what the last drawing ends with
        QByteArray resources;
    };
    // The logo is 76 wide, 77.0833 at the zoom, centred at 250 - 38.5417.
    const QByteArray logo = "\nQ \n1.00 0 0 1.00 211.46 894.25 cm /QWLogo Do";
    // On a page 100 wide the credit takes two lines, both at 50 - 137.9387 / 4.
    const QByteArray twoTexts =
        "\nQ q \n1 0 0 -1 0 0 cm BT /Font1 8 Tf 15.515331 -896.500000 Td (Quillwerk [2026-12-27]) Tj ET"
        "\nQ q \n1 0 0 -1 0 0 cm BT /Font1 8 Tf 15.515331 -905.500000 Td (by Quorvald) Tj ET";
    // The credit is split before "by" when its 137.9387 exceeds the page's width, as on the page
    // 100 wide. The last text keeps its baseline, the other goes 9 above it, and the logo rises
    // from 894.25 to 887.50. With 20 of 21 lines filled the logo is not drawn, yet it stays in the
    // resources, because these follow LogoFlag alone.
    const Case cases[] = {
        {"one text", 500, 0, false, 1, kCredit + "\nQ ", "<</F1 9 0 R>>"},
        {"one text and the logo", 500, 0, true, 1, kCredit + logo, "<</F1 9 0 R/QWLogo 8 0 R>>"},
        {"no room for the logo", 500, 0, true, 20, kCredit + "\nQ ", "<</F1 9 0 R/QWLogo 8 0 R>>"},
        {"two texts", 100, 0, false, 1, twoTexts + "\nQ ", "<</F1 9 0 R>>"},
        {"two texts and the logo", 100, 0, true, 1,
         twoTexts + "\nQ \n1.00 0 0 1.00 11.46 887.50 cm /QWLogo Do",
         "<</F1 9 0 R/QWLogo 8 0 R>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        h.doc.vorlage->Breite = c.breite;
        h.doc.settings.LogoFlag = c.logo;
        outlines(h, 1);
        h.paragraph(std::vector<StenogrammZeile>(size_t(c.lines), lineOf(0)));
        const PdfDatei d = written(h);
        EXPECT_TRUE(drawing(d, 0).endsWith(c.ending)) << drawing(d, 0).toStdString();
        EXPECT_EQ(d.resources(0), c.resources);
    }
}

TEST(PdfPageLayout, LogoKeepsItsSizeAtEveryZoom) {
    WriterHarness h;
    h.doc.settings.TransferZoomLevel = 1;
    h.doc.settings.LogoFlag = true;
    outlines(h, 1);
    h.paragraph({lineOf(0)});
    const PdfDatei d = written(h);
    // The logo's own factor offsets the larger base scale: 0.7513 / 1.128078 is 0.67, so its size
    // on paper is that of the other zoom, where the factor is 1.00.
    EXPECT_TRUE(d.content(0).contains("\nQ \n0.67 0 0 0.67 ")) << d.content(0).toStdString();
    EXPECT_TRUE(d.content(0).startsWith("1 0 0 -1 22.6772 819.2126 cm 1.128078 0 0 1.128078 0 0 cm\n"));
}

TEST(PdfPageLayout, TheLastPageGetsTheCreditAndNeverTheMark) {
    struct Case { const char* name; int lines; int trailingEmpty; bool endsWithBreak; int contentPages; };
    // Each case ends at or near a page boundary, where a page without words could arise after the
    // text. Such a page must not be made: 21 lines fill one page, and trailing empty lines or a
    // final break add none.
    const Case cases[] = {
        {"the last line fills its page", 21, 0, false, 1},
        {"one line more", 22, 0, false, 2},
        {"empty lines after a full page", 21, 3, false, 1},
        {"a page break at the end", 1, 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterHarness h;
        outlines(h, 1);
        std::vector<StenogrammZeile> lines(size_t(c.lines), lineOf(0));
        for (int i = 0; i < c.trailingEmpty; ++i) lines.emplace_back();
        if (c.endsWithBreak) lines.push_back({WriterHarness::pageBreak()});
        h.paragraph(lines);
        const PdfDatei d = written(h);
        ASSERT_EQ(d.pages(), 4);
        const int last = c.contentPages - 1;
        EXPECT_TRUE(drawing(d, last).endsWith(kCredit + "\nQ ")) << drawing(d, last).toStdString();
        EXPECT_FALSE(d.content(last).contains(kMark));
        // Searches the stored file and not the inflated content: finding the text there would mean
        // the stream was written uncompressed.
        EXPECT_EQ(test::occurrences(d.bytes, "Quillwerk [2026-12-27] by Quorvald) Tj"), 0) << "compressed";
        int words = 0;
        for (int p = 0; p < c.contentPages; ++p) words += test::occurrences(d.content(p), "/F1 Do");
        EXPECT_EQ(words, c.lines) << "no page lost its words";
        for (int p = c.contentPages; p < 4; ++p) EXPECT_EQ(d.content(p), kMark);
    }
}

TEST(PdfPageLayout, EmptyLinesBeforeTheFirstWordDrawNothing) {
    WriterHarness h;
    outlines(h, 1);
    // Unlike empty lines between words, these do not push the text down: the first word still
    // lands at 88.50, the height of line one.
    h.paragraph({{}, {}, lineOf(0)});
    const PdfDatei d = written(h);
    EXPECT_TRUE(drawing(d, 0).startsWith("q  1 0 0 1 1.00 88.50 cm /F1 Do"));
    // Object 9 is the form of w0, and the 21 in its box is the row's Breite, not the width of 20.
    EXPECT_TRUE(d.at(9).dict.startsWith("<</Type/XObject/Subtype/Form/BBox[0 -28 21 48]"));
}

TEST(PdfPageLayout, ATextWithoutWordsStillHasAPage) {
    for (const bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder);
        WriterHarness h;
        outlines(h, 1);
        h.paragraph({{}, placeholder ? StenogrammZeile{WriterHarness::placeholder()} : StenogrammZeile{}});
        const PdfDatei d = written(h);
        ASSERT_EQ(d.pages(), 4);
        // No outline is drawn here, yet the mark is absent: this page is also the last one of the
        // text, and that one gets the credit line.
        EXPECT_EQ(drawing(d, 0), "q " + kCredit + "\nQ ");
    }
}

TEST(PdfPageLayout, BlankPagesFillUpTheCount) {
    struct Case { int contentPages; int multiple; int pages; };
    // The count is rounded up to the multiple: 5 pages become 8 and 3 become 4 for a multiple of
    // 2, while 8 stays 8. Multiples of 1 and 0 add nothing.
    const Case cases[] = {{1, 4, 4}, {5, 4, 8}, {8, 4, 8}, {3, 1, 3}, {3, 0, 3}, {3, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contentPages << " / " << c.multiple);
        WriterHarness h;
        h.doc.settings.PadPageMultiple = c.multiple;
        outlines(h, 1);
        std::vector<StenogrammZeile> lines{lineOf(0)};
        for (int p = 1; p < c.contentPages; ++p) {
            lines.push_back({WriterHarness::pageBreak()});
            lines.push_back(lineOf(0));
        }
        h.paragraph(lines);
        const PdfDatei d = written(h);
        EXPECT_EQ(d.pages(), c.pages);
        // Object 4 is the page tree; its /Count has to include the blank pages.
        EXPECT_TRUE(d.at(4).body.endsWith("/Count " + QByteArray::number(c.pages) + ">>"));
        for (int p = 0; p < d.pages(); ++p) {
            SCOPED_TRACE(p);
            // Each q needs its Q on the same page, whether the page holds text, the credit line or
            // just the mark.
            EXPECT_EQ(test::operatorCount(d.content(p), 'q'), test::operatorCount(d.content(p), 'Q'));
            EXPECT_EQ(d.content(p) == kMark, p >= c.contentPages);
        }
    }
}
