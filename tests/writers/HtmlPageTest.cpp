/*
 * Runs the HTML page writer as a whole and compares the saved page with exact text, down to blanks
 * and line ends. A test fills an HtmlHarness with paragraphs of words, calls write() and reads the
 * file back through html() or body(). The harness holds the shared state: the document, the
 * globals that the writer both reads and changes, the scripted UI and the abort flag. Settings
 * therefore have to be made before write(). The last test calls templateStyleRules directly.
 */
#include "WriterHarness.h"

#include "common/UiPort.h"
#include "writers/html/HtmlPage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace qw;
using namespace qw::writers;
using qw::test::WriterHarness;

namespace {

// The harness constructor outlines the keys in this order, which gives the symbol ids the tests
// look for: id1 for kA and id2 for kB.
const QString kA = QStringLiteral("a_##p0_##1");
const QString kB = QStringLiteral("b_##p0_##1");

struct HtmlHarness : WriterHarness {
    HtmlHarness() {
        outline(kA);
        outline(kB, 10);
        in.globals.DocumentTitle = QStringLiteral("Titel");
        in.globals.Author = QStringLiteral("Autor");
        in.globals.OutputHtml = 1;
    }
    WriterOutcome write() { return run(TextUebertragenHTML); }
    // The page without its byte-order mark.
    QString html() const {
        // Without the mark the text is returned whole, so this helper hides a missing one;
        // HeadOfThePage checks it on the raw bytes.
        const QByteArray b = bytes(HtmlVorschauDatei);
        return QString::fromUtf8(b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b);
    }
    // The part of the page after the definitions.
    QString body() const {
        const QString h = html();
        // The marker is 17 characters long: 7 and 6 for the two end tags and 2 for each line end.
        // If it is missing, indexOf gives -1 and the result starts at character 16 of the head,
        // where the startsWith checks fail.
        return h.mid(h.indexOf(QStringLiteral("</defs>\r\n</svg>\r\n")) + 17);
    }
    bool fileExists() const { return QFileInfo::exists(file(HtmlVorschauDatei)); }
};

// Glied makes the word a heading, with GliedText as its caption in the table of contents and
// GliedZahl as its level, 0 being outermost.
clsStenogrammWort headingWord(const QString& key, int level, const char* caption) {
    auto w = WriterHarness::word(key);
    w.Glied = true;
    w.GliedText = QString::fromUtf8(caption);
    w.GliedZahl = level;
    return w;
}

} // namespace

TEST(HtmlPage, HeadOfThePage) {
    HtmlHarness h;
    h.paragraph({{HtmlHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    EXPECT_TRUE(h.bytes(HtmlVorschauDatei).startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n"));
    const QString raw = h.html();
    EXPECT_TRUE(raw.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"de\">\r\n<!-- Created with Quillwerk -->\r\n"
                                              "<!-- by Quorvald -->\r\n<!-- Version: [2026-12-27] -->\r\n<head>\r\n"
                                              "<meta charset=\"utf-8\">\r\n"
                                              "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"
                                              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
                                              "<title>Titel (Autor)</title>\r\n<style type=\"text/css\">\r\n"
                                              "#mbdy{margin-top:1px;margin-bottom:8px;margin-left:8px;margin-right:8px;}\r\n")))
        << raw.left(700).toStdString();
    // The number in a class name is the level and an underscore stands for minus: li0 is level 0
    // with a top margin of 9px, li_3 is level -3 with 6px.
    EXPECT_TRUE(raw.contains(QStringLiteral(
        "\r\n.li0{text-align:left;margin-top:9px;}.re0{text-align:right;margin-top:9px;}.mi0{text-align:center;margin-top:9px;}"
        ".bl0{text-align:justify;margin-top:9px;}\r\n")));
    EXPECT_TRUE(raw.contains(QStringLiteral(".li_3{text-align:left;margin-top:6px;}")));
    // The template's rules follow the fixed lines, the footer size set to 8.
    EXPECT_TRUE(raw.contains(QStringLiteral(".htmltext_1{font-size:0.8em;}.htmltext_2{font-size:0.7em;}"
                                            ".htmltext_3{font-size:0.6em;}\r\ntext{font-size:8pt;}\r\n")));
    EXPECT_TRUE(raw.contains(QStringLiteral("\r\n</style>\r\n</head>\r\n<body id=\"mbdy\">\r\n")));
    EXPECT_TRUE(raw.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
    // Finds a line feed that follows anything but a carriage return. This covers the template's
    // rules too, not just the lines the writer adds.
    EXPECT_FALSE(raw.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    EXPECT_FALSE(raw.contains(QStringLiteral("CDATA")));
}

TEST(HtmlPage, TitleAndItsDefaults) {
    struct Case { const char* title; const char* author; const char* line; const char* newTitle; const char* newAuthor; };
    // A text of nothing but blanks or tabs counts as empty and gets the default, which is also
    // written back to the globals. Other texts change for the title line alone: " Kurs/Teil 2 " is
    // trimmed and its slash becomes a spaced hyphen, while the global keeps the typed form. The
    // author keeps the slash and has the ampersand escaped.
    const Case cases[] = {
        {"", " \t", "<title>Ohne Titel (Ohne Autor)</title>", "Ohne Titel", "Ohne Autor"},
        {" Kurs/Teil 2 ", "A/B & C", "<title>Kurs - Teil 2 (A/B &amp; C)</title>", " Kurs/Teil 2 ", "A/B & C"},
        {"<b>", "x", "<title>&lt;b&gt; (x)</title>", "<b>", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HtmlHarness h;
        h.paragraph({{HtmlHarness::word(kA)}});
        h.in.globals.DocumentTitle = QString::fromUtf8(c.title);
        h.in.globals.Author = QString::fromUtf8(c.author);
        ASSERT_TRUE(h.write().written);
        EXPECT_TRUE(h.html().contains(QStringLiteral("\r\n") + QString::fromUtf8(c.line) + QStringLiteral("\r\n")));
        EXPECT_EQ(h.in.globals.DocumentTitle, QString::fromUtf8(c.newTitle));
        EXPECT_EQ(h.in.globals.Author, QString::fromUtf8(c.newAuthor));
    }
}

TEST(HtmlPage, OutlineSymbols) {
    HtmlHarness h;
    h.doc.stenoListe.clear();
    h.outline(QStringLiteral("Haus_##p0_##1"), 20, QStringLiteral("m 1.00,47.50 c 1.00,0.00 2.00,0.00 3.00,0.00"));
    h.doc.stenoListe.back().BreiteW = 10;
    h.outline(QStringLiteral("Gärten_##p1_##1"), 20,
              QStringLiteral("idz m 0.00,0.00 c 1.00,0.00 2.00,0.00 3.00,0.00|idrf m 1.00,2.00|m 3.00,4.00"));
    h.doc.stenoListe.back().BreiteW = 30;
    h.doc.stenoListe.back().Strichstaerke = 1;
    // Comes after the last change to the rows, which are edited in place once outline() has added
    // them.
    h.doc.schluesselLesen();
    h.paragraph({{HtmlHarness::word(QStringLiteral("Haus_##p0_##1")), HtmlHarness::word(QStringLiteral("Gärten_##p1_##1"))}});
    ASSERT_TRUE(h.write().written);
    const QString html = h.html();
    // Coordinates are shortened: 1.00 becomes 1 and commas become blanks. The last number of a
    // path keeps its decimals and loses just a leading zero, so the final 0.00 is written .00.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<symbol id=\"id1\" ><text x=\"0\" y=\"45\" transform=\"scale(1.471,1)\" id=\"ht\">Haus</text><g><title>Haus</title>"
        "<path d=\"m1 47.50c1 0 2 0 3 .00\" /></g></symbol>\r\n")))
        << html.toStdString();
    // The p1 key selects the text layer ut, moved by (20 - 30) / 2 = -5.000 to centre a word of 30
    // on an outline of 20. Strichstaerke 1 gives a stroke width to the rf group and to the group
    // without an id, but not to z.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<symbol id=\"id2\" ><text x=\"-5.000\" y=\"57.25\" id=\"ut\">Gärten</text><g>"
        "<path id=\"z\" d=\"m0 0c1 0 2 0 3 .00\" /><path id=\"rf\"  style=\"stroke-width:1.1;\" d=\"m1 2.00\" />"
        "<path style=\"stroke-width:0.7;\" d=\"m3 4.00\" /></g></symbol>\r\n")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<symbol id=\"gl\" ><path d=\"m 0,0 999,0\" id=\"lg\" /></symbol>\r\n"
                                             "<symbol id=\"hl\" ><path d=\"m 0,0 999,0\" id=\"lh\" /></symbol>\r\n")));
}

TEST(HtmlPage, WordBoxesOfALine) {
    struct Case { const char* name; clsStenogrammWort w; const char* block; const char* box; };
    // Builds a word 12.3 wide and lets the case change it. The plain box is one unit wider, 12.3 +
    // 1 = 13.30.
    auto w = [](auto change) {
        auto x = WriterHarness::word(kA, 1, 12.3f);
        change(x);
        return x;
    };
    // Level 1 multiplies the box by 1.5, from 13.30 by 80 to 19.95 by 120, and keeps the unscaled
    // size in the viewBox so that the outline grows with it. The right margin scales alike, -2.4
    // to -3.6, and names the class l0r_3_6. A left margin of 2.5 widens the box to 15.80 and moves
    // the outline to x 2.50. Zoom 9 falls back to the normal box.
    const Case cases[] = {
        {"level 0, base line", w([](auto& x) { x.LinieG = true; }), "<div class=\"li\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"47.5\" xlink:href=\"#gl\" />"
         "<use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"level 1, overlap on the right", w([](auto& x) { x.Zoom = 1; x.MarginRechts = -2.4f; }), "<div class=\"li\">",
         "<svg class=\"mwt1 l0r_3_6\" width=\"19.95\" height=\"120\" viewBox=\"0 0 13.30 80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"help lines need the base line", w([](auto& x) { x.LinieH = true; }), "<div class=\"li\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"base and help lines", w([](auto& x) { x.LinieG = x.LinieH = true; }), "<div class=\"li\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"47.5\" xlink:href=\"#gl\" />"
         "<use x=\"0\" y=\"57\" xlink:href=\"#hl\" /><use x=\"0\" y=\"38\" xlink:href=\"#hl\" />"
         "<use x=\"0\" y=\"28.3\" xlink:href=\"#hl\" /><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"right-aligned with room on the left", w([](auto& x) { x.Ausrichtung = QStringLiteral("R"); x.MarginLinks = 2.5f; }),
         "<div class=\"re\">", "<svg class=\"mwt\" width=\"15.80\" height=\"80\"><use x=\"2.50\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"lower-case m is centred", w([](auto& x) { x.Ausrichtung = QStringLiteral("m"); }), "<div class=\"mi\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\" viewBox=\"0 0 13.30 80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"justified is written left-aligned", w([](auto& x) { x.Ausrichtung = QStringLiteral("B"); }), "<div class=\"li\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"line margins", w([](auto& x) { x.RandL = 10; x.RandR = 5; }), "<div class=\"li\" style=\"margin-left:10%;margin-right:5%;\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"right margin only", w([](auto& x) { x.RandR = 7; }), "<div class=\"li\" style=\"margin-right:7%;\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
        {"zoom 9 has no size", w([](auto& x) { x.Zoom = 9; }), "<div class=\"li\">",
         "<svg class=\"mwt\" width=\"13.30\" height=\"80\"><use x=\"0\" y=\"0\" xlink:href=\"#id1\" /></svg>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlHarness h;
        h.paragraph({{c.w}});
        ASSERT_TRUE(h.write().written);
        EXPECT_TRUE(h.body().startsWith(QString::fromLatin1(c.block) + QStringLiteral("\r\n") + QString::fromLatin1(c.box) +
                                        QStringLiteral("\r\n</div>\r\n")))
            << h.body().toStdString();
    }
}

TEST(HtmlPage, MarginRulesInTheStyleSheet) {
    HtmlHarness h;
    StenogrammZeile line;
    // The 120 different right margins, from -0.1 to -12.0, need one rule each, enough to spread
    // the rules over several file lines.
    for (int i = 0; i < 120; ++i) {
        auto w = HtmlHarness::word(kA);
        w.MarginRechts = -0.1f * float(i + 1);
        line.push_back(w);
    }
    line.push_back(HtmlHarness::word(kA));  // l0r0: a rule, but no class in its box
    h.paragraph({line});
    ASSERT_TRUE(h.write().written);
    const QString html = h.html();
    EXPECT_TRUE(html.contains(QStringLiteral(".l0r_0_1{margin-right:-0.1px;}.l0r_0_2{margin-right:-0.2px;}")));
    EXPECT_TRUE(html.contains(QStringLiteral(".l0r0{}\r\n</style>\r\n</head>")));
    // Only the last word has a class attribute that ends after mwt; the other 120 boxes add their
    // margin class there.
    EXPECT_EQ(test::countOf(html, QStringLiteral("class=\"mwt\" width")), 1);
    // 121 rules: pieces of 52, 51 and 18.
    const QString head = html.left(html.indexOf(QStringLiteral("</head>")));
    // Cut from the first margin rule to the end of the head, the text splits into three lines of
    // rules, the style end tag and an empty rest. One opening brace stands for one rule.
    const QStringList pieces = head.mid(head.indexOf(QStringLiteral(".l0r_0_1{"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(pieces.size(), 5);
    EXPECT_EQ(pieces[3], QStringLiteral("</style>"));
    EXPECT_EQ(pieces[0].count(QLatin1Char('{')), 52);
    EXPECT_EQ(pieces[1].count(QLatin1Char('{')), 51);
    EXPECT_EQ(pieces[2].count(QLatin1Char('{')), 18);
}

TEST(HtmlPage, EveryTwentiethBoxEndsAFileLine) {
    HtmlHarness h;
    // Boxes 20 and 40 fall in the second line and box 60 in the next paragraph, so the count has
    // to run on across lines and paragraphs.
    h.paragraph({StenogrammZeile(15, HtmlHarness::word(kA)), StenogrammZeile(30, HtmlHarness::word(kB))});
    h.paragraph({StenogrammZeile(20, HtmlHarness::word(kA))});
    ASSERT_TRUE(h.write().written);
    const QStringList boxes = h.body().split(QStringLiteral("</svg>"));
    for (int i = 1; i <= 65; ++i) {
        SCOPED_TRACE(i);
        // boxes[i - 1] is the text up to the end tag of box i. The line break is thus expected
        // inside the box, right before that tag, and not between two boxes.
        EXPECT_EQ(boxes[i - 1].endsWith(QStringLiteral("\r\n")), i % 20 == 0);
    }
}

// More distinct boxes than the box-tail memo keeps, then the first ones again:
// every box keeps its own width.
TEST(HtmlPage, BoxWidthsBeyondTheTailMemo) {
    HtmlHarness h;
    StenogrammZeile line;
    const int distinct = 9000;
    // Multiples of 0.25 are exact in float, so the two printed decimals do not depend on rounding:
    // i = 0 gives 0.25 and a box of 1.25. The modulo brings the first 50 widths back after 9000
    // different ones.
    auto width = [](int i) { return 0.25f * float(i % distinct + 1); };
    for (int i = 0; i < distinct + 50; ++i) line.push_back(HtmlHarness::word(kA, 1, width(i)));
    h.paragraph({line});
    ASSERT_TRUE(h.write().written);
    const QStringList boxes = h.body().split(QStringLiteral("</svg>"));
    ASSERT_GE(boxes.size(), distinct + 50);
    for (int i = 0; i < distinct + 50; ++i) {
        // The opening quote belongs to the searched text, so 1.25 cannot match inside 11.25.
        const QString expected = QStringLiteral("width=\"%1\" height=\"80\">").arg(double(width(i)) + 1.0, 0, 'f', 2);
        ASSERT_TRUE(boxes[i].contains(expected)) << i << " " << boxes[i].toStdString();
    }
}

TEST(HtmlPage, ZoomChangesMoveTheTopMargin) {
    HtmlHarness h;
    auto at = [](int zoom) {
        auto w = HtmlHarness::word(kA);
        w.Zoom = zoom;
        return w;
    };
    h.paragraph({{at(2)}});
    h.paragraph({{at(-1)}, {}, {at(9)}});
    h.paragraph({{at(0)}});
    ASSERT_TRUE(h.write().written);
    const QString body = h.body();
    // The first line takes its level without a suffix; the line after a
    // change carries the top margin of the level before it.
    EXPECT_TRUE(body.startsWith(QStringLiteral("<div class=\"li\">\r\n<svg class=\"mwt2\" width=\"42.00\" height=\"160\"")))
        << body.toStdString();
    // li2 comes from the level just left, mwt_1 from the level -1 now in force. The width shrinks
    // with the height: 21.00 * 67 / 80 = 17.5875, printed as 17.59.
    EXPECT_TRUE(body.contains(QStringLiteral("<div class=\"li2\">\r\n<svg class=\"mwt_1\" width=\"17.59\" height=\"67\"")));
    // An empty line and a line of zoom 9 stay at the level in force.
    EXPECT_TRUE(body.contains(QStringLiteral("</div>\r\n<div class=\"mi\"><svg class=\"mwt_1\" width=\"1\" height=\"67\"></svg></div>\r\n"
                                             "<div class=\"li\">\r\n<svg class=\"mwt\" width=\"21.00\" height=\"80\">")));
    // The zoom 9 box was drawn at normal size without changing the level in force. The zoom 0 line
    // after it is therefore still a change from -1 and takes li_1.
    EXPECT_TRUE(body.contains(QStringLiteral("<div class=\"li_1\">\r\n<svg class=\"mwt\" width=\"21.00\" height=\"80\">")));
}

TEST(HtmlPage, HeadingsAndTheTableOfContents) {
    // The placeholder's zoom acts on the table alone: 2 adds the class htmltext2, 0 adds none, and
    // the heading anchors stay 80 high in both runs.
    for (int zoom : {0, 2}) {
        SCOPED_TRACE(zoom);
        HtmlHarness h;
        auto placeholder = HtmlHarness::placeholder();
        placeholder.Zoom = zoom;
        h.paragraph({{placeholder, HtmlHarness::word(kB)}});
        // Going down, the indentation grows by one step at most per entry: after level 0 the first
        // level 3 heading gets one em space and the second gets two. The return to level 0 takes
        // effect at once. In captions an underscore becomes a blank and angle brackets are
        // escaped.
        h.paragraph({{headingWord(kA, 0, "Erstes_Kapitel"), headingWord(kA, 3, "<Teil>")}});
        h.paragraph({{headingWord(kA, 3, "Drei")}, {headingWord(kB, 0, "Ende")}});
        ASSERT_TRUE(h.write().written);
        const QString body = h.body();
        const QString cls = zoom == 2 ? QStringLiteral(" class=\"htmltext2\"") : QString();
        // arg() replaces just %1; the percent sign in 99% is followed by a quote, not a digit, and
        // stays.
        const QString table = QStringLiteral(
            "\r\n  <div class=\"mi\" style=\"margin-top:36px;margin-bottom:30px;\">\r\n"
            "    <span id=\"gl_00\"></span>\r\n"
            "    <table width=\"99%\">\r\n"
            "      <tbody><tr><td align=\"center\">\r\n"
            "        <table width=\"auto\" text-align=\"left\"%1>\r\n"
            "          <tbody>\r\n"
            "<tr><td><a href=\"#gl_1\">Erstes Kapitel</a></td></tr>\r\n"
            "<tr><td>&emsp;<a href=\"#gl_4\">&lt;Teil&gt;</a></td></tr>\r\n"
            "<tr><td>&emsp;&emsp;<a href=\"#gl_7\">Drei</a></td></tr>\r\n"
            "<tr><td><a href=\"#gl_9\">Ende</a></td></tr>\r\n"
            "          </tbody>\r\n"
            "        </table>\r\n"
            "      </td></tr></tbody>\r\n"
            "    </table>\r\n"
            "  </div>").arg(cls);
        // The table stands in the placeholder's block; the words after the placeholder are drawn.
        EXPECT_TRUE(body.startsWith(QStringLiteral("<div class=\"li\">\r\n") + table + QStringLiteral("<svg class=\"mwt")))
            << body.toStdString();
        // A link target is a box 0.001 wide in a span, with the drawn word right behind it. The
        // ids have gaps, so link and target must carry the same number, not the entry's place in
        // the table.
        const QString anchor = QStringLiteral("<span id=\"gl_%1\"><svg class=\"mwt\" width=\"0.001\" height=\"80\"></svg></span><svg");
        for (int n : {1, 4, 7, 9}) EXPECT_TRUE(body.contains(anchor.arg(n))) << n;
        EXPECT_TRUE(body.contains(QStringLiteral("\">\r\n") + anchor.arg(1)));
    }
}

TEST(HtmlPage, PlaceholderWithoutHeadingsGivesAnEmptyBlock) {
    HtmlHarness h;
    h.paragraph({{HtmlHarness::placeholder()}});
    h.paragraph({{HtmlHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    // The block is still opened and closed around an empty line, but neither the table nor its
    // gl_00 target is written.
    EXPECT_TRUE(h.body().startsWith(QStringLiteral("<div class=\"li\">\r\n\r\n</div>\r\n<div class=\"li\">\r\n<svg")));
    EXPECT_FALSE(h.html().contains(QStringLiteral("gl_00")));
}

TEST(HtmlPage, PageBreaks) {
    // The line end stands in front, so repeated(n) can be followed directly by the line end that
    // precedes the block's end tag.
    const QString empty = QStringLiteral("\r\n<div class=\"mi\"><svg class=\"mwt\" width=\"1\" height=\"80\"></svg></div>");
    {
        SCOPED_TRACE("continuous: empty lines in the break's block");
        HtmlHarness h;
        auto br = HtmlHarness::pageBreak();
        // On a break line this is the number of empty lines to write, and they go into the break's
        // own block.
        br.SeitenWechsel = 3;
        h.paragraph({{HtmlHarness::word(kA)}, {br}});
        ASSERT_TRUE(h.write().written);
        EXPECT_TRUE(h.body().contains(QStringLiteral("</div>\r\n<div class=\"li\">\r\n") + empty.repeated(3) +
                                      QStringLiteral("\r\n</div>\r\n<div class=\"mi\" style=\"margin-top:60px\">")))
            << h.body().toStdString();
        EXPECT_EQ(h.in.globals.SeitenWechselWert, 0);
    }
    {
        SCOPED_TRACE("paged: the break waits for a line of continuous output");
        HtmlHarness h;
        auto br = HtmlHarness::pageBreak();
        auto later = HtmlHarness::word(kB);
        later.SeitenWechsel = 2;
        // The leading break writes an empty block, and the kA line after it brings no empty lines
        // either. They follow the kB box, in the number of its own SeitenWechsel, 2.
        h.paragraph({{br}, {HtmlHarness::word(kA)}, {later}});
        ASSERT_TRUE(h.write().written);
        const QString body = h.body();
        EXPECT_TRUE(body.startsWith(QStringLiteral("<div class=\"li\">\r\n\r\n</div>\r\n<div class=\"li\">\r\n<svg")));
        EXPECT_TRUE(body.contains(QStringLiteral("#id2\" /></svg>") + empty.repeated(2) + QStringLiteral("\r\n</div>\r\n")))
            << body.toStdString();
        EXPECT_EQ(test::countOf(body, QStringLiteral("width=\"1\" height=\"80\"")), 2);
    }
}

TEST(HtmlPage, LogoAndCreditLine) {
    for (bool logo : {false, true}) {
        SCOPED_TRACE(logo);
        HtmlHarness h;
        h.doc.settings.LogoFlag = logo;
        h.paragraph({{HtmlHarness::word(kA)}});
        ASSERT_TRUE(h.write().written);
        const QString html = h.html();
        EXPECT_EQ(html.contains(QStringLiteral("<symbol id=\"QWLogo\" >")), logo);
        // With a logo, the logo's block takes over the 60px gap and the credit line follows with
        // 0px, so the space below the text is not added twice.
        const QString credit = QStringLiteral("<span id=\"htmltext\">Quillwerk [2026-12-27] by Quorvald</span></div>\r\n</body>");
        if (logo) {
            EXPECT_TRUE(html.contains(QStringLiteral(
                "<div class=\"mi\" style=\"margin-top:60px;margin-bottom:0px;\"><svg width=\"76\" height=\"76\">"
                "<use x=\"0\" y=\"0\" xlink:href=\"#QWLogo\" /></svg></div>\r\n<div class=\"mi\" style=\"margin-top:0px\">") + credit));
        } else {
            EXPECT_TRUE(html.contains(QStringLiteral("</div>\r\n<div class=\"mi\" style=\"margin-top:60px\">") + credit));
        }
    }
}

TEST(HtmlPage, FooterValuesFollowTheLines) {
    HtmlHarness h;
    // Values from before the run must not survive it: neither word sets RandL or RandR, and 20 and
    // 30 end as 0.
    h.in.globals.RandLinksProzent = 20;
    h.in.globals.RandRechtsProzent = 30;
    auto first = HtmlHarness::word(kA);
    first.FussZ = true;
    first.FussS = 7;
    auto second = HtmlHarness::word(kA);
    // Asks for page numbers without giving a start of its own, so the 7 of the first line stays.
    second.FussZ = true;
    h.paragraph({{first}, {second}});
    ASSERT_TRUE(h.write().written);
    EXPECT_EQ(h.in.globals.RandLinksProzent, 0);
    EXPECT_EQ(h.in.globals.RandRechtsProzent, 0);
    EXPECT_TRUE(h.in.globals.FooterPageNumbers);
    EXPECT_EQ(h.in.globals.FooterPageNumber, 7);
}

TEST(HtmlPage, OpensThePageUnlessAskedNotTo) {
    // HtmlNichtOeffnen stops the call to the desktop and nothing else checked here: the page is
    // written, its path returned and OutputHtml cleared in both runs.
    for (bool keepClosed : {false, true}) {
        SCOPED_TRACE(keepClosed);
        HtmlHarness h;
        h.doc.settings.HtmlNichtOeffnen = keepClosed;
        h.paragraph({{HtmlHarness::word(kA)}});
        const WriterOutcome out = h.write();
        ASSERT_TRUE(out.written);
        EXPECT_EQ(out.file, h.file(HtmlVorschauDatei));
        EXPECT_EQ(h.ui.events(QStringLiteral("openWithDesktop")).size(), keepClosed ? 0u : 1u);
        EXPECT_EQ(h.in.globals.OutputHtml, 0);
        EXPECT_TRUE(h.ui.dialogTexts().isEmpty());
    }
}

TEST(HtmlPage, EndsWithoutAFile) {
    struct Case {
        const char* name;
        std::function<void(HtmlHarness&)> setUp;
        QStringList messages;
        bool aborts;
    };
    const QString missing = QStringLiteral("fehlt_##p0_##1");
    // Two cases show the same message about an empty StenoListe but differ in the outcome: missing
    // rows abort the run, emptied keys do not. A word without its outline gives two messages and
    // no abort, while a cancel is an abort without a message.
    const Case cases[] = {
        {"no template", [](HtmlHarness& h) { h.doc.vorlage.reset(); },
         {QStringLiteral("Die Vorlage [A4_1SeiteH] konnte nicht gefunden werden.")}, true},
        {"no outline rows", [](HtmlHarness& h) { h.doc.stenoListe.clear(); },
         {QStringLiteral("Die Tabelle \"StenoListe\" ist leer!")}, true},
        {"no outlines by key", [](HtmlHarness& h) { h.keysEmptied(); },
         {QStringLiteral("Die Tabelle \"StenoListe\" ist leer!")}, false},
        {"a word without its outline", [&](HtmlHarness& h) { h.doc.absaetze[0][0].push_back(HtmlHarness::word(missing)); },
         {QStringLiteral("Bei SVG-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[fehlt_##p0_##1]"),
          QStringLiteral("TextUebertragenHTML:\nIn SVGStenoListe fehlt der Schlüssel [fehlt_##p0_##1].")},
         false},
        {"cancelled before", [](HtmlHarness& h) { h.abbruch = true; }, {}, true},
        {"cancelled during the symbols",
         [](HtmlHarness& h) {
             // The handler runs later, inside write(). By then setUp has returned, but h still
             // refers to the harness of the loop, which outlives the run.
             h.ui.onEvent([&](const ScriptedUi::Event& e) {
                 if (e.kind == QLatin1String("updateProgressPanel")) h.abbruch = true;
             });
         },
         {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HtmlHarness h;
        h.paragraph({{HtmlHarness::word(kA), HtmlHarness::word(kB)}});
        // Has to follow paragraph(), because one case appends a word to the first line.
        c.setUp(h);
        const WriterOutcome o = h.write();
        EXPECT_FALSE(o.written);
        EXPECT_FALSE(h.fileExists());
        EXPECT_EQ(h.ui.dialogTexts(), c.messages);
        EXPECT_EQ(h.aborted(o), c.aborts);
        EXPECT_EQ(h.in.globals.OutputHtml, 0);
    }
}

TEST(HtmlPage, ACancelKeepsTheEarlierPage) {
    HtmlHarness h;
    h.paragraph({{HtmlHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    const QByteArray before = h.bytes(HtmlVorschauDatei);
    // The added word would make a finished second page differ, so equal bytes show that the
    // cancelled run left the file as it was.
    h.doc.absaetze[0][0].push_back(HtmlHarness::word(kB));
    h.ui.onEvent([&](const ScriptedUi::Event& e) {
        if (e.kind == QLatin1String("updateProgressPanel")) h.abbruch = true;
    });
    EXPECT_FALSE(h.write().written);
    EXPECT_EQ(h.bytes(HtmlVorschauDatei), before);
}

TEST(HtmlPage, TemplateStyleRules) {
    struct Case { const char* stil; const char* rules; };
    // Each CDATA end with its style end tag is removed, not just the last: the second case has two
    // and gives x{}y. Without a CDATA opening, five characters still go from the front, as
    // 12345x{} shows, and an empty text stays empty.
    const Case cases[] = {
        {"<style type=\"text/css\"><![CDATA[x{a:b;}]]></style>", "x{a:b;}"},
        {"<style><![CDATA[x{}]]></style>y]]></style>", "x{}y"},
        {"12345x{}", "x{}"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stil);
        EXPECT_EQ(templateStyleRules(QString::fromLatin1(c.stil)), QString::fromLatin1(c.rules));
    }
}
