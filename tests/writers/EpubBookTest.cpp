/*
 * Runs the EPUB writer in a temporary output folder and compares what it leaves there, byte for
 * byte in many places, with expected text. Tests of the whole writer fill a document through the
 * harness, call write() and then read the unpacked book folder, the zipped book and the recorded
 * dialogs. Others call the building blocks for titles, package, navigation, spill file and
 * container directly. The unpacked folder stays after a successful run, which is what lets the
 * harness look into single documents, and it does so only while exactly one such folder exists.
 */
#include "WriterHarness.h"

#include "common/UiPort.h"
#include "writers/epub/EpubBook.h"
#include "writers/epub/EpubContainer.h"
#include "writers/epub/EpubIdentifier.h"
#include "writers/epub/EpubNavigation.h"
#include "writers/epub/EpubPackage.h"
#include "writers/epub/EpubSections.h"
#include "support/ExternalTools.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace qw;
using namespace qw::writers;
using qw::test::WriterHarness;

namespace {

// The harness enters these two outlines in this order, and the writer numbers symbols by their
// place in the list: kA appears in the sections as id1 and kB as id2.
const QString kA = QStringLiteral("a_##p0_##1");
const QString kB = QStringLiteral("b_##p0_##1");
// The leading space belongs to the constant, so it can follow the tag name directly, as in "<svg"
// + kNs.
const QString kNs = QStringLiteral(" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"");

// Drops one UTF-8 byte order mark at the start, so that expectations on text files need not carry
// it. Tests that care about the mark itself compare bookBytes() instead.
QString text(const QByteArray& b) { return QString::fromUtf8(b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b); }

// A writer harness that is ready for an EPUB run: two outlines, a title, an author and the output
// flag are set, and a test has only to add paragraphs before write(). The readers below take paths
// inside the book, such as OEBPS/content.opf, and return empty text when the file cannot be read.
struct EpubHarness : WriterHarness {
    EpubHarness() {
        outline(kA);
        outline(kB, 10);
        doc.settings.EpubWaitMs = 0;
        in.globals.DocumentTitle = QStringLiteral("Titel");
        in.globals.Author = QStringLiteral("Autor");
        in.globals.OutputEpub = 1;
    }
    WriterOutcome write() { return run(TextUebertragenEPUB); }
    QString book() const { return file(EpubDateiName); }
    // The book folders in the output folder: the writer's own, "~Stenografie~TMP-" and a suffix.
    QStringList bookFolders() const {
        // The pattern demands the hyphen, so a folder that bears the fixed name without a suffix
        // is not counted; tests look for that one separately.
        return QDir(dir.path()).entryList({EpubBuchOrdner + QStringLiteral("-*")}, QDir::Dirs | QDir::Hidden | QDir::System);
    }
    QString inBook(const QString& inside) const {
        const QStringList folders = bookFolders();
        // With no book folder, or with two because an old one was left behind, the path is empty
        // and content checks fail rather than reading from an arbitrary folder.
        return folders.size() == 1 ? file(folders[0] + QLatin1Char('/') + inside) : QString();
    }
    QByteArray bookBytes(const QString& inside) const {
        auto b = files::readAll(inBook(inside));
        // A read error turns into empty bytes. A check that some text is absent would pass on such
        // a result, so it needs a check for present text beside it.
        return b.ok() ? b.value() : QByteArray();
    }
    QString datei(const QString& inside) const { return text(bookBytes(inside)); }
    QString section(int n) const { return datei(QStringLiteral("OEBPS/sections/section%1.xhtml").arg(n)); }
    // Cuts out what stands between the opening of the mbdy element and the closing tags of the
    // file. The line break before the closing tag belongs to the frame, while the break that ends
    // the last text line stays in the result. An empty section has the two breaks directly after
    // one another and gives an empty string.
    QString sectionBody(int n) const {
        const QString s = section(n);
        const QString start = QStringLiteral("<div  id=\"mbdy\">\r\n");
        const qsizetype from = s.indexOf(start) + start.size();
        return s.mid(from, s.lastIndexOf(QStringLiteral("\r\n</div>\r\n</body>")) - from);
    }
    bool sectionExists(int n) const { return QFileInfo::exists(inBook(QStringLiteral("OEBPS/sections/section%1.xhtml").arg(n))); }
};

// A heading is an ordinary word with Glied set; GliedZahl is its level, counted from 0, and
// GliedText the caption shown in the tables of contents. With section set, the same word also
// opens a new section file.
clsStenogrammWort headingWord(const QString& key, int level, const char* caption, bool section = false) {
    auto w = WriterHarness::word(key);
    w.Glied = true;
    w.GliedText = QString::fromUtf8(caption);
    w.GliedZahl = level;
    w.Sektion = section;
    return w;
}

// A word that opens a new section without being a heading, so the file changes but the tables of
// contents gain no entry.
clsStenogrammWort sectionStart(const QString& key) {
    auto w = WriterHarness::word(key);
    w.Sektion = true;
    return w;
}

} // namespace

TEST(EpubBook, IdentifierIsARandomVersion4Uuid) {
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString id = UUID_Make();
        ASSERT_EQ(id.size(), 36);
        // The fixed 4 at the start of the third group is the version, and 8, 9, a or b at the
        // start of the fourth is the variant. Both are part of the UUID format, so only the other
        // digits may be random.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                        .match(id)
                        .hasMatch())
            << id.toStdString();
        seen.insert(id);
    }
    // The set drops duplicates, so a size of 200 means that no identifier came twice.
    EXPECT_EQ(seen.size(), 200);
}

TEST(EpubBook, TitlesOfThePackage) {
    struct Case { const char* title; const char* author; const char* t; const char* sub; const char* ncx; const char* a; const char* line; };
    // The first slash parts title from subtitle, and further slashes become " - ": "Kurs/Lektion
    // 3/Teil 2" gives "Kurs" and "Lektion 3 - Teil 2". Blank input falls back to the default
    // names. A leading slash leaves the title empty; the ncx title then keeps its leading space,
    // while the title line drops it. The markup characters are escaped in each value, so later
    // steps must not escape them again.
    const Case cases[] = {
        {"Kurs/Lektion 3/Teil 2", "Anna", "Kurs", "Lektion 3 - Teil 2", "Kurs - Lektion 3 - Teil 2", "Anna",
         "<title>Kurs - Lektion 3 - Teil 2 (Anna)</title>"},
        {" \t", "", "Ohne Titel", "", "Ohne Titel", "Ohne Autor", "<title>Ohne Titel (Ohne Autor)</title>"},
        {"/Nur Untertitel", "A", "", "Nur Untertitel", " - Nur Untertitel", "A", "<title>- Nur Untertitel (A)</title>"},
        {"A & B < C", "X & Y", "A &amp; B &lt; C", "", "A &amp; B &lt; C", "X &amp; Y", "<title>A &amp; B &lt; C (X &amp; Y)</title>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EpubHarness h;
        h.in.globals.DocumentTitle = QString::fromUtf8(c.title);
        h.in.globals.Author = QString::fromUtf8(c.author);
        const epub::BookTitles t = epub::bookTitles(h.in);
        EXPECT_EQ(t.title, QString::fromUtf8(c.t));
        EXPECT_EQ(t.subtitle, QString::fromUtf8(c.sub));
        EXPECT_EQ(t.ncxTitle, QString::fromUtf8(c.ncx));
        EXPECT_EQ(t.author, QString::fromUtf8(c.a));
        EXPECT_EQ(t.titleLine, QString::fromUtf8(c.line));
    }
    EpubHarness h;
    h.in.globals.DocumentTitle = QString();
    h.in.globals.Author = QStringLiteral("  ");
    // Called for its side effect, hence the unused result: the defaults are written back into the
    // globals, for a null title as well as for an author of blanks only.
    epub::bookTitles(h.in);
    EXPECT_EQ(h.in.globals.DocumentTitle, QStringLiteral("Ohne Titel"));
    EXPECT_EQ(h.in.globals.Author, QStringLiteral("Ohne Autor"));
}

TEST(EpubBook, PackageMetadata) {
    EpubHarness h;
    // The subtitle contains what looks like a template placeholder. Were the values filled in one
    // after another over the whole text, the author's name would replace it and the subtitle would
    // read "Sub Anna".
    h.in.globals.DocumentTitle = QStringLiteral("/Sub ###Autor###");
    h.in.globals.Author = QStringLiteral("Anna");
    const epub::BookTitles t = epub::bookTitles(h.in);
    const QString opf = epub::opfHead(t, QStringLiteral("2026-12-08"), QStringLiteral("2026-12-21T10:15:00Z"),
                                      QStringLiteral("the-id"), false);
    // An empty title may not stand in the package; a placeholder's text in a value stays.
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:title id=\"opf_title\">Ohne Titel</dc:title>\n"
                                            "    <dc:title id=\"opf_subtitle\">Sub ###Autor###</dc:title>\n"
                                            "    <dc:creator>Anna</dc:creator>\n")))
        << opf.toStdString();
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:identifier id=\"unique-identifier\">the-id</dc:identifier>")));
    EXPECT_TRUE(opf.contains(QStringLiteral("<meta property=\"dcterms:modified\">2026-12-21T10:15:00Z</meta>")));
    EXPECT_TRUE(opf.contains(QStringLiteral("<meta name=\"generator\" content=\"Quillwerk [2026-12-08] by Quorvald\"/>")));
    // The head stops right after the entry of the first section, inside the manifest. The writer
    // appends the entries of further sections there and closes the manifest afterwards, so nothing
    // may follow this item.
    EXPECT_TRUE(opf.endsWith(QStringLiteral(
        "<item id=\"section1\" media-type=\"application/xhtml+xml\" href=\"sections/section1.xhtml\" properties=\"svg\"/>")));
    EXPECT_TRUE(opf.contains(QStringLiteral("href=\"sections/cover.xhtml\"/>")));
    // The last argument says whether the cover bears the logo. Only then does the cover hold SVG,
    // and EPUB requires the svg property on exactly those documents that do.
    EXPECT_TRUE(epub::opfHead(t, {}, {}, {}, true).contains(QStringLiteral("href=\"sections/cover.xhtml\" properties=\"svg\"/>")));
    // Without a subtitle the element is left out.
    h.in.globals.DocumentTitle = QStringLiteral("Kurs");
    // The titles must be computed again after the change, because opfHead works from the
    // BookTitles it is given and not from the globals.
    EXPECT_FALSE(epub::opfHead(epub::bookTitles(h.in), {}, {}, {}, false).contains(QStringLiteral("opf_subtitle")));

    // The stamp has whole seconds and is in UTC, as dcterms:modified demands: the half second is
    // cut off here, and below 23:30 at an offset of 3600 seconds becomes 22:30Z.
    EXPECT_EQ(epub::modificationStamp(QDateTime(QDate(2026, 12, 21), QTime(10, 15, 0, 500), Qt::UTC)),
              QStringLiteral("2026-12-21T10:15:00Z"));
    EXPECT_EQ(epub::modificationStamp(QDateTime(QDate(2026, 1, 2), QTime(23, 30), Qt::OffsetFromUTC, 3600)),
              QStringLiteral("2026-01-02T22:30:00Z"));
}

TEST(EpubBook, StylesheetBase) {
    // The style element and its CDATA wrapper are taken off and point sizes become em, since
    // readers scale the text themselves. By property, 8pt of font size gives 0.8em and 10pt of
    // line height gives 1.1em; the placeholder for the footer size ends as 0.8em.
    const QString css = epub::stylesheetBase(
        QStringLiteral("<style type=\"text/css\"><![CDATA[x{font-size:8pt;line-height:10pt;}y{font-size:###FONT-FUSS###pt;}]]></style>"));
    EXPECT_TRUE(css.startsWith(QStringLiteral("#mbdy{margin-top:1em;margin-bottom:1em;margin-left:1em;margin-right:1em;}\r\n"
                                              ".li{text-align:left;}.re{text-align:right;}.mi{text-align:center;}.bl{text-align:justify;}\r\n"
                                              ".li0{text-align:left;margin-top:0.9em;}")));
    EXPECT_TRUE(css.contains(QStringLiteral(".bl_3{text-align:justify;margin-top:0.6em;}\r\n.mwt{margin-bottom:-3.24em;margin-top:-0.91em;}\r\n")));
    EXPECT_TRUE(css.endsWith(QStringLiteral(
        ".htmltext_3{font-size:0.6em;}\r\nx{font-size:0.8em;line-height:1.1em;}y{font-size:0.8em;}")));
}

TEST(EpubBook, SectionFrame) {
    QStringList lines;
    // The prolog leaves the defs element open, so the symbols of the section can be added after
    // it; SectorDateiEnde closes it. The two calls therefore belong together, with the symbols
    // between them.
    epub::SectorDateiProlog(lines, QStringLiteral("<title>Kurs - Lektion 3 (Anna)</title>"), QStringLiteral("2026-12-08"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<!-- Created with Quillwerk -->\r\n"
                                       "<!-- by Quorvald -->\r\n<!-- Version: [2026-12-08] -->\r\n<head>\r\n"
                                       "<meta http-equiv=\"content-type\" content=\"text/html;charset=utf-8\" />"));
    // This first svg has no width or height because it only holds definitions. The symbols gl and
    // hl are the base line and the help line that word boxes refer to by #gl and #hl.
    EXPECT_EQ(lines[1], QStringLiteral("<title>Kurs - Lektion 3 (Anna)</title>\r\n"
                                       "<link href=\"../styles/stylesheet.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
                                       "</head>\r\n<body>\r\n<svg") +
                            kNs +
                            QStringLiteral(" preserveAspectRatio=\"xMinYMin meet\" style=\"margin:0px;padding:0px\" width=\"0\" height=\"0\">\r\n"
                                           "<defs>\r\n"
                                           "<symbol id=\"gl\" ><path d=\"m 0,0 999,0\" class=\"lg\" /></symbol>\r\n"
                                           "<symbol id=\"hl\" ><path d=\"m 0,0 999,0\" class=\"lh\" /></symbol>"));
    QStringList tail;
    epub::SectorDateiEnde(tail, QString());
    // The body is passed in as one string and becomes an entry of its own, even when empty. The
    // two blanks in the opening div are part of the output, and sectionBody() searches for them.
    EXPECT_EQ(tail, (QStringList{QStringLiteral("</defs>\r\n</svg>\r\n<div  id=\"mbdy\">"), QString(),
                                 QStringLiteral("</div>\r\n</body>\r\n</html>")}));
}

TEST(EpubBook, NavigationEntries) {
    EpubHarness h;
    // Maps the number of a heading to the section file that holds it: heading 1 is in
    // section1.xhtml, heading 4 in section3.xhtml.
    const QHash<int, int> sections = {{1, 1}, {4, 3}};
    QStringList ncx, nav;
    int playOrder = 3;
    bool first = true;
    // The first entry has no predecessor to close. It clears the flag, so the next call begins
    // with the closing tags of the entry before it, and the last entry stays open for the caller
    // to close. Underscores in a caption become blanks.
    epub::GliederungInContentTocNcx(h.in, 1, QStringLiteral("Erstes_Kapitel"), sections, ncx, nav, playOrder, first);
    epub::GliederungInContentTocNcx(h.in, 4, QStringLiteral("<B>"), sections, ncx, nav, playOrder, first);
    EXPECT_EQ(ncx, (QStringList{
                       QStringLiteral("    <navPoint class=\"document\" id=\"section1_gl_1\" playOrder=\"3\">\n"
                                      "      <navLabel><text>Erstes Kapitel</text></navLabel>\n"
                                      "      <content src=\"sections/section1.xhtml#gl_1\"/>"),
                       QStringLiteral("      </navPoint>\n"
                                      "    <navPoint class=\"document\" id=\"section3_gl_4\" playOrder=\"4\">\n"
                                      "      <navLabel><text>&lt;B&gt;</text></navLabel>\n"
                                      "      <content src=\"sections/section3.xhtml#gl_4\"/>")}));
    EXPECT_EQ(nav, (QStringList{QStringLiteral("        <li><a href=\"sections/section1.xhtml#gl_1\">Erstes Kapitel</a>"),
                                QStringLiteral("</li>\n        <li><a href=\"sections/section3.xhtml#gl_4\">&lt;B&gt;</a>")}));
    // Two entries took the numbers 3 and 4, so the counter stands at the next free one.
    EXPECT_EQ(playOrder, 5);
    EXPECT_FALSE(first);

    // A heading without a section changes nothing but shows the message.
    epub::GliederungInContentTocNcx(h.in, 9, QStringLiteral("x"), sections, ncx, nav, playOrder, first);
    QString body = QStringLiteral("keep");
    // The table in the text has the same guard as the navigation files: a heading that is missing
    // from the map adds no row, because its link would have no file to point to.
    epub::InhaltsverzeichnisInEpub(h.in, 0, 9, QStringLiteral("x"), sections, body, 0);
    EXPECT_EQ(ncx.size(), 2);
    EXPECT_EQ(playOrder, 5);
    EXPECT_EQ(body, QStringLiteral("keep"));
    // One message from each of the two calls with heading 9.
    EXPECT_EQ(h.ui.dialogTexts(), QStringList(2, QStringLiteral("Für den Gliederungseintrag gibt es keinen passenden Sektionseintrag.")));
}

TEST(EpubBook, RowsOfTheInTextTableOfContents) {
    struct Case { int zoom; const char* size; };
    // Zoom steps from -3 to 3 have a size of their own. Values outside that range, here 9 and -7,
    // get the size of step 0.
    const Case cases[] = {{3, "4.6em"}, {2, "3.1em"}, {1, "2.4em"}, {0, "1.6em"}, {-1, "1.4em"}, {-2, "1.2em"}, {-3, "1em"}, {9, "1.6em"}, {-7, "1.6em"}};
    EpubHarness h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        QString body;
        // Level 2 yields two pairs of wide space and joiner in front of the caption. The link has
        // no "sections/" in it, unlike those of the navigation files, because the table stands in
        // a section file and its targets lie in the same folder.
        epub::InhaltsverzeichnisInEpub(h.in, 2, 4, QStringLiteral("Teil_B"), {{4, 3}}, body, c.zoom);
        EXPECT_EQ(body, QStringLiteral("<tr><td><a href=\"section3.xhtml#gl_4\"><h2 style=\"font-family:Times; font-weight:normal; "
                                       "font-size:%1; margin:0;\">&#8195;&#8205;&#8195;&#8205;Teil B</h2></a></td></tr>\r\n")
                            .arg(QLatin1String(c.size)));
    }
}

TEST(EpubBook, LineOfOneWord) {
    EpubHarness h;
    // The two outlines of the harness must go first, or the seven new ones would not be numbered
    // from 1 and the word would not refer to #id7.
    h.doc.stenoListe.clear();
    for (int i = 0; i < 7; ++i) h.outline(QStringLiteral("w%1_##p0_##1").arg(i + 1));
    auto w = WriterHarness::word(QStringLiteral("w7_##p0_##1"), 1, 12.3f);
    w.LinieG = true;
    h.paragraph({{w}});
    ASSERT_TRUE(h.write().written);
    // The viewBox is 13.30 by 80 units and the size in em is a tenth of that, 1.33 by 8. The base
    // line asked for by LinieG is drawn before the outline.
    EXPECT_EQ(h.sectionBody(1), QStringLiteral("<div class=\"li\">\r\n<svg") + kNs +
                                    QStringLiteral(" class=\"mwt\" width=\"1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">"
                                                   "<use x=\"0\" y=\"47.5\" xlink:href=\"#gl\" /><use x=\"0\" y=\"0\" xlink:href=\"#id7\" />"
                                                   "</svg>\r\n</div>\r\n"));
    // Only the symbol the section uses is defined.
    EXPECT_EQ(test::countOf(h.section(1), QStringLiteral("<symbol id=\"id")), 1);
}

TEST(EpubBook, WordBoxVariants) {
    struct Case { const char* name; clsStenogrammWort w; const char* block; const char* inner; };
    // Takes the change as a generic callable and applies it to a fresh word, so each case states
    // just what differs from the plain one.
    auto w = [](auto change) {
        auto x = WriterHarness::word(kA, 1, 12.3f);
        change(x);
        return x;
    };
    // Each case has a single line of one word. Help lines are drawn at three heights, before the
    // outline; room on the left moves the outline by x while the box starts where it did; RandL
    // and RandR become margins in percent. Alignment B on this lone line comes out with the class
    // li and not bl.
    const Case cases[] = {
        {"help lines without base line", w([](auto& x) { x.LinieH = true; }), "<div class=\"li\">",
         "<use x=\"0\" y=\"57\" xlink:href=\"#hl\" /><use x=\"0\" y=\"38\" xlink:href=\"#hl\" /><use x=\"0\" y=\"28.3\" xlink:href=\"#hl\" />"
         "<use x=\"0\" y=\"0\" xlink:href=\"#id1\" />"},
        {"room on the left", w([](auto& x) { x.Ausrichtung = QStringLiteral("R"); x.MarginLinks = 2.5f; }), "<div class=\"re\">",
         "<use x=\"2.50\" y=\"0\" xlink:href=\"#id1\" />"},
        {"justified", w([](auto& x) { x.Ausrichtung = QStringLiteral("B"); }), "<div class=\"li\">", "<use x=\"0\" y=\"0\" xlink:href=\"#id1\" />"},
        {"margins", w([](auto& x) { x.RandL = 3; x.RandR = 12; }), "<div class=\"li\" style=\"margin-left:3%;margin-right:12%;\">",
         "<use x=\"0\" y=\"0\" xlink:href=\"#id1\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EpubHarness h;
        h.paragraph({{c.w}});
        ASSERT_TRUE(h.write().written);
        const QString body = h.sectionBody(1);
        EXPECT_TRUE(body.startsWith(QString::fromLatin1(c.block) + QStringLiteral("\r\n<svg") + kNs)) << body.toStdString();
        // The expected text begins with the end of the svg tag and runs to its closing tag, so an
        // additional or missing element inside the box fails the case.
        EXPECT_TRUE(body.contains(QLatin1String("\">") + QString::fromLatin1(c.inner) + QStringLiteral("</svg>"))) << body.toStdString();
    }
}

TEST(EpubBook, OutlineSymbolsUseClassHooks) {
    EpubHarness h;
    h.doc.stenoListe.clear();
    // The outline text holds four paths parted by bars, and the word before each path picks its
    // look: idf becomes class f with a wider stroke, idz class z without a stroke width, and a
    // bare id is treated like no word at all. The coordinates are shortened on the way, "m
    // 1.00,2.00" to "m1 2.00".
    h.outline(QStringLiteral("Haus_##p0_##1"), 20, QStringLiteral("m 1.00,2.00|idf m 3.00,4.00|idz m 5.00,6.00|id m 7.00,8.00"));
    h.doc.stenoListe.back().BreiteW = 10;
    h.doc.stenoListe.back().Strichstaerke = 1;
    h.outline(QStringLiteral("Gärten_##p1_##1"), 20, QStringLiteral("idrf m 1.00,2.00"));
    h.doc.stenoListe.back().BreiteW = 30;
    // Reads the keys again once the list is complete, after the last outline was added and its
    // fields changed.
    h.doc.schluesselLesen();
    h.paragraph({{WriterHarness::word(QStringLiteral("Haus_##p0_##1")), WriterHarness::word(QStringLiteral("Gärten_##p1_##1"))}});
    ASSERT_TRUE(h.write().written);
    const QString s = h.section(1);
    // The hidden text takes the part of the key before the first mark, here Haus. A p0 key gives
    // the class ht with a title, a p1 key the class ut without one.
    EXPECT_TRUE(s.contains(QStringLiteral(
        "<symbol id=\"id1\" ><text x=\"0\" y=\"45\" transform=\"scale(1.471,1)\" class=\"ht\">Haus</text><g><title>Haus</title>"
        "<path style=\"stroke-width:0.70000;\" d=\"m1 2.00\" /><path class=\"f\"  style=\"stroke-width:1.10000;\" d=\"m3 4.00\" />"
        "<path class=\"z\" d=\"m5 6.00\" /><path style=\"stroke-width:0.70000;\" d=\"m7 8.00\" /></g></symbol>\r\n")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("<symbol id=\"id2\" ><text x=\"-5.000\" y=\"57.25\" class=\"ut\">Gärten</text><g>"
                                          "<path class=\"rf\" d=\"m1 2.00\" /></g></symbol>\r\n")));
    // An id attribute may not be empty in XHTML, and two paths above have no name that could fill
    // one.
    EXPECT_FALSE(s.contains(QStringLiteral(" id=\"\"")));
}

TEST(EpubBook, Sections) {
    EpubHarness h;
    h.paragraph({{WriterHarness::word(kA)}});
    // The flag on the first word makes the whole line open section 2, and the unflagged line after
    // it stays in the same file. The paragraph below repeats this with kA in its second line, so
    // section 3 needs both outlines.
    h.paragraph({{sectionStart(kB)}, {WriterHarness::word(kB)}});
    h.paragraph({{sectionStart(kB)}, {WriterHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(h.sectionExists(n)) << n;
    EXPECT_FALSE(h.sectionExists(4));
    // An outline is defined once in every section that uses it.
    EXPECT_EQ(test::countOf(h.section(1), QStringLiteral("<symbol id=\"id1\"")), 1);
    EXPECT_EQ(test::countOf(h.section(2), QStringLiteral("<symbol id=\"id1\"")), 0);
    // Section 2 uses kB in two lines and still defines it once. Symbols are looked up within the
    // same document, so section 3 has to define kB again although section 2 already did.
    EXPECT_EQ(test::countOf(h.section(2), QStringLiteral("<symbol id=\"id2\"")), 1);
    EXPECT_EQ(test::countOf(h.section(3), QStringLiteral("<symbol id=\"id")), 2);
    const QString opf = h.datei(QStringLiteral("OEBPS/content.opf"));
    // Each section must appear twice in the package, in the manifest as a file and in the spine as
    // a place in the reading order. The cover comes first in the spine.
    EXPECT_TRUE(opf.contains(QStringLiteral(
        "href=\"sections/section1.xhtml\" properties=\"svg\"/>\n"
        "    <item id=\"section2\" media-type=\"application/xhtml+xml\" href=\"sections/section2.xhtml\" properties=\"svg\"/>\n"
        "    <item id=\"section3\" media-type=\"application/xhtml+xml\" href=\"sections/section3.xhtml\" properties=\"svg\"/>\n"
        "  </manifest>\n  <spine toc=\"toc.ncx\">\n    <itemref idref=\"cover\"/>\n    <itemref idref=\"section1\"/>\n"
        "    <itemref idref=\"section2\"/>\n    <itemref idref=\"section3\"/>\n  </spine>\n</package>\n")))
        << opf.toStdString();
}

TEST(EpubBook, SectionFlagOnTheFirstLine) {
    EpubHarness h;
    h.paragraph({{sectionStart(kA)}});
    ASSERT_TRUE(h.write().written);
    // Section 1 is written even though the flag stands on the very first line: the navigation
    // links to section1.xhtml as the start of the text, so the file has to exist. The text itself
    // begins in section 2.
    EXPECT_EQ(h.sectionBody(1), QString());
    EXPECT_TRUE(h.section(1).contains(QStringLiteral("<div  id=\"mbdy\">\r\n\r\n</div>")));
    EXPECT_TRUE(h.sectionBody(2).startsWith(QStringLiteral("<div class=\"li\">")));
}

TEST(EpubBook, ZoomComparisonRestartsInANewSection) {
    EpubHarness h;
    auto big = WriterHarness::word(kA);
    big.Zoom = 2;
    auto small = sectionStart(kA);
    small.Zoom = -1;
    auto next = WriterHarness::word(kA);
    h.paragraph({{big}});
    h.paragraph({{small}});
    h.paragraph({{next}});
    ASSERT_TRUE(h.write().written);
    // The line in front has zoom 2, but it is in another file, so the first line of section 2 is
    // not measured against it and keeps the plain class li. Only its box shows the zoom, as mwt_1.
    EXPECT_TRUE(h.sectionBody(2).startsWith(QStringLiteral("<div class=\"li\">\r\n<svg") + kNs + QStringLiteral(" class=\"mwt_1\"")));
    // Inside the section the comparison works again: a line of normal zoom after one of zoom -1
    // gets li_1, while its box has the plain class.
    EXPECT_TRUE(h.sectionBody(2).contains(QStringLiteral("<div class=\"li_1\">\r\n<svg") + kNs + QStringLiteral(" class=\"mwt\"")));
}

TEST(EpubBook, EveryTwentiethBoxOfTheBookEndsAFileLine) {
    EpubHarness h;
    h.paragraph({StenogrammZeile(15, WriterHarness::word(kA))});
    StenogrammZeile second(30, WriterHarness::word(kB));
    // The flag puts the second line into section 2 while the count of boxes goes on from 15. The
    // breaks are due at boxes 20 and 40 of the book, the fifth and the twenty-fifth of this
    // section; a count for each file would put one at box 35 instead.
    second.front().Sektion = true;
    h.paragraph({second});
    ASSERT_TRUE(h.write().written);
    // Splitting at the closing tag leaves one box in each piece, so a break written just before
    // that tag is the end of the piece.
    const QStringList boxes = (h.sectionBody(1) + h.sectionBody(2)).split(QStringLiteral("</svg>"));
    int box = 0;
    for (const QString& before : boxes) {
        // Pieces without a word symbol, such as the rest after the last box, are not counted.
        if (!before.contains(QStringLiteral("#id"))) continue;
        ++box;
        EXPECT_EQ(before.endsWith(QStringLiteral("\r\n")), box % 20 == 0) << box;
    }
    // Guards the loop itself: if no box were found, the checks inside it would never run.
    EXPECT_EQ(box, 45);
}

TEST(EpubBook, PageBreaks) {
    // One empty line of a page break: a box of normal height, one unit wide, with nothing in it.
    const QString empty = QStringLiteral("\r\n<div class=\"mi\"><svg") + kNs +
                          QStringLiteral(" class=\"mwt\" width=\"0.1em\" height=\"8em\" viewBox=\"0 0 1 80\"></svg></div>");
    struct Case { int value; int emptyLines; };
    // A value of 3 adds three empty lines inside the line of the break and 0 adds none. With 255
    // that line stays empty too, and the two empty lines of the later word follow behind its box;
    // with the other values the body does not end in them.
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{255, 0}}) {
        SCOPED_TRACE(c.value);
        EpubHarness h;
        auto br = WriterHarness::pageBreak();
        // The field is one byte wide, so 255 is the largest value a case can use.
        br.SeitenWechsel = quint8(c.value);
        auto later = WriterHarness::word(kB);
        later.SeitenWechsel = 2;
        h.paragraph({{WriterHarness::word(kA)}, {br}, {later}});
        ASSERT_TRUE(h.write().written);
        const QString body = h.sectionBody(1);
        EXPECT_TRUE(body.contains(QStringLiteral("</div>\r\n<div class=\"li\">\r\n") + empty.repeated(c.emptyLines) +
                                  QStringLiteral("\r\n</div>\r\n<div class=\"li\">\r\n<svg")))
            << body.toStdString();
        // A break of paged output waits for the later line of continuous output.
        EXPECT_EQ(body.endsWith(QStringLiteral("</svg>") + empty.repeated(2) + QStringLiteral("\r\n</div>\r\n")), c.value == 255);
    }
}

TEST(EpubBook, TablesOfContents) {
    EpubHarness h;
    h.paragraph({{WriterHarness::placeholder(), WriterHarness::word(kB)}});
    // The second heading jumps from level 0 to level 3, and the tables go down by one step only.
    // The next heading of level 3 then goes down one step further, which is why B is indented once
    // and C twice although both have the same level.
    h.paragraph({{headingWord(kA, 0, "A"), headingWord(kA, 3, "B")}});
    // C opens section 2, so its links and those of D must name the other file. Both placeholders
    // that follow stand in section 2 as well and list the headings of the entire book.
    h.paragraph({{headingWord(kA, 3, "C", true)}, {headingWord(kB, 0, "D")}, {WriterHarness::placeholder()}});
    auto zoomed = WriterHarness::placeholder();
    zoomed.Zoom = -2;
    h.paragraph({{zoomed}});
    ASSERT_TRUE(h.write().written);

    // The size is left open as %1 in each row. A single arg() call fills all four, since it
    // replaces all occurrences of the lowest marker.
    const QString rows = QStringLiteral(
        "<tr><td><a href=\"section1.xhtml#gl_1\"><h2 style=\"font-family:Times; font-weight:normal; font-size:%1; margin:0;\">A</h2></a></td></tr>\r\n"
        "<tr><td><a href=\"section1.xhtml#gl_4\"><h2 style=\"font-family:Times; font-weight:normal; font-size:%1; margin:0;\">&#8195;&#8205;B</h2></a></td></tr>\r\n"
        "<tr><td><a href=\"section2.xhtml#gl_7\"><h2 style=\"font-family:Times; font-weight:normal; font-size:%1; margin:0;\">&#8195;&#8205;&#8195;&#8205;C</h2></a></td></tr>\r\n"
        "<tr><td><a href=\"section2.xhtml#gl_9\"><h2 style=\"font-family:Times; font-weight:normal; font-size:%1; margin:0;\">D</h2></a></td></tr>\r\n");
    // Builds the expected table for one placeholder from its start mark, the class for its zoom
    // and the font size. The rows are joined on after the frame has been filled in, so their own
    // marker is not taken for one of the frame.
    auto table = [&](const char* id, const char* cls, const char* size) {
        return QStringLiteral("\r\n  <div class=\"mi\" style=\"margin-top:36px;margin-bottom:30px;\">\r\n"
                              "    <span id=\"%1\"></span>\r\n"
                              "    <table style=\"width:99%\">\r\n"
                              "      <tbody><tr><td style=\"text-align:center\">\r\n"
                              "        <table style=\"width:auto;text-align:left\"\r\n%2>\r\n"
                              "          <tbody>\r\n")
                   .arg(QLatin1String(id), QLatin1String(cls)) +
               rows.arg(QLatin1String(size)) +
               QStringLiteral("          </tbody>\r\n        </table>\r\n      </td></tr></tbody>\r\n    </table>\r\n  </div>");
    };
    // The table stands in front of the box of the word that shares its line, inside the same div.
    // It lists headings that come later in the text, so the writer has to know them before it
    // writes the first line.
    EXPECT_TRUE(h.sectionBody(1).startsWith(QStringLiteral("<div class=\"li\">\r\n") + table("gl_00", "", "1.6em") + QStringLiteral("<svg")))
        << h.sectionBody(1).toStdString();
    // Two tables in one file: their start marks differ.
    const QString second = h.sectionBody(2);
    EXPECT_TRUE(second.contains(table("gl_00", "", "1.6em") + QStringLiteral("\r\n</div>"))) << second.toStdString();
    EXPECT_TRUE(second.contains(table("gl_00_2", " class=\"htmltext_2\"", "1.2em") + QStringLiteral("\r\n</div>")));
    // The anchors around the headings must carry the numbers that the rows link to, in the same
    // file; otherwise the links of the tables would lead nowhere.
    for (const auto& [n, id] : std::vector<std::pair<int, int>>{{1, 1}, {1, 4}, {2, 7}, {2, 9}})
        EXPECT_TRUE(h.section(n).contains(QStringLiteral("<span id=\"gl_%1\"><svg").arg(id))) << id;

    const QString ncx = h.datei(QStringLiteral("OEBPS/toc.ncx"));
    // A navPoint stays open until a heading of the same or a higher level follows, so B lies in A
    // and C in B. Before D all three are closed, deepest first. The play order counts on across
    // the levels, from 3 for A to 6 for D.
    EXPECT_TRUE(ncx.contains(QStringLiteral(
        "      <content src=\"sections/section1.xhtml\"/>\n      </navPoint>\n"
        "    <navPoint class=\"document\" id=\"section1_gl_1\" playOrder=\"3\">\n"
        "      <navLabel><text>A</text></navLabel>\n"
        "      <content src=\"sections/section1.xhtml#gl_1\"/>\n"
        "    <navPoint class=\"document\" id=\"section1_gl_4\" playOrder=\"4\">\n"
        "      <navLabel><text>B</text></navLabel>\n"
        "      <content src=\"sections/section1.xhtml#gl_4\"/>\n"
        "    <navPoint class=\"document\" id=\"section2_gl_7\" playOrder=\"5\">\n"
        "      <navLabel><text>C</text></navLabel>\n"
        "      <content src=\"sections/section2.xhtml#gl_7\"/>\n"
        "      </navPoint>\n\n"
        "      </navPoint>\n\n"
        "      </navPoint>\n"
        "    <navPoint class=\"document\" id=\"section2_gl_9\" playOrder=\"6\">\n"
        "      <navLabel><text>D</text></navLabel>\n"
        "      <content src=\"sections/section2.xhtml#gl_9\"/>\n"
        "      </navPoint>\n\n"
        "  </navMap>\n</ncx>\n")))
        << ncx.toStdString();
    const QString nav = h.datei(QStringLiteral("OEBPS/toc.xhtml"));
    // The same nesting as in toc.ncx, written as lists: going down opens an ol inside the li that
    // is still open, and going up closes the li before its ol. The line for C ends in one li and
    // two such pairs before D starts.
    EXPECT_TRUE(nav.contains(QStringLiteral(
        "        <li><a href=\"sections/section1.xhtml\">[Textanfang]</a></li>\n"
        "        <li><a href=\"sections/section1.xhtml#gl_1\">A</a>\n"
        "\n      <ol>\n\n"
        "        <li><a href=\"sections/section1.xhtml#gl_4\">B</a>\n"
        "\n      <ol>\n\n"
        "        <li><a href=\"sections/section2.xhtml#gl_7\">C</a>\n"
        "</li>\n      </ol>\n\n"
        "</li>\n      </ol>\n\n"
        "</li>\n        <li><a href=\"sections/section2.xhtml#gl_9\">D</a>\n"
        "        </li>\n\n"
        "      </ol>\n    </nav>\n  </body>\n</html>\n")))
        << nav.toStdString();
}

TEST(EpubBook, PlaceholderWithoutHeadings) {
    EpubHarness h;
    h.paragraph({{WriterHarness::placeholder()}});
    h.paragraph({{WriterHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    // With no headings to list, the placeholder leaves an empty line and no table; a table without
    // rows would not be valid XHTML.
    EXPECT_TRUE(h.sectionBody(1).startsWith(QStringLiteral("<div class=\"li\">\r\n\r\n</div>\r\n<div class=\"li\">")));
    const QString ncx = h.datei(QStringLiteral("OEBPS/toc.ncx"));
    // The link to the start of the text remains, so the navigation is never without an entry.
    EXPECT_TRUE(ncx.endsWith(QStringLiteral("[Textanfang]</text></navLabel>\n      <content src=\"sections/section1.xhtml\"/>\n"
                                            "      </navPoint>\n  </navMap>\n</ncx>\n")));
}

TEST(EpubBook, FixedDocuments) {
    EpubHarness h;
    h.in.globals.DocumentTitle = QStringLiteral("Kurs/Lektion 3");
    h.in.globals.Author = QStringLiteral("Anna");
    h.paragraph({{WriterHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    // Compared as bytes: the EPUB container format wants exactly this text, without a byte order
    // mark or a line break at the end. The container.xml below does begin with the mark.
    EXPECT_EQ(h.bookBytes(QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    EXPECT_EQ(h.bookBytes(QStringLiteral("META-INF/container.xml")),
              QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container version=\"1.0\" "
                         "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                         "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"));
    const QString opf = h.datei(QStringLiteral("OEBPS/content.opf"));
    const QString ncx = h.datei(QStringLiteral("OEBPS/toc.ncx"));
    // The identifier is random, so it is read from the package and then looked for in toc.ncx. The
    // two must agree, because reading systems match the files by it.
    const QString id = QRegularExpression(QStringLiteral("unique-identifier\">([^<]+)<")).match(opf).captured(1);
    EXPECT_EQ(id.size(), 36);
    EXPECT_TRUE(ncx.contains(QStringLiteral("<meta name=\"dtb:uid\" content=\"") + id + QStringLiteral("\"/>")));
    EXPECT_TRUE(ncx.contains(QStringLiteral("<docTitle><text>Kurs - Lektion 3</text></docTitle>")));
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:title id=\"opf_subtitle\">Lektion 3</dc:title>")));
    // The time of the run is unknown to the test, so only the form of the stamp is checked here;
    // PackageMetadata checks its value.
    EXPECT_TRUE(opf.contains(QRegularExpression(QStringLiteral("<meta property=\"dcterms:modified\">\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ</meta>"))));
    const QString cover = h.datei(QStringLiteral("OEBPS/sections/cover.xhtml"));
    EXPECT_TRUE(cover.contains(QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\n  <head><title>Kurs - Lektion 3 (Anna)</title></head>\n  <body>\n")));
    EXPECT_TRUE(cover.contains(QStringLiteral("<h1 style=\"margin:0;\">Kurs<br /><small style=\"color:#888888;\">Lektion 3</small></h1>")));
    EXPECT_TRUE(cover.contains(QStringLiteral("Erstellt mit:<br />Quillwerk [2026-12-27] von Quorvald</h6>")));
    EXPECT_TRUE(opf.contains(QStringLiteral("<dc:rights>Dieses E-Book ist ausschließlich für den persönlichen Gebrauch "
                                            "bestimmt.</dc:rights>")));
    // Without the logo the cover holds no trace of its symbol, which fits the missing svg property
    // in the package.
    EXPECT_FALSE(cover.contains(QStringLiteral("QWLogo")));
    EXPECT_TRUE(h.datei(QStringLiteral("OEBPS/styles/stylesheet.css")).endsWith(QStringLiteral("\n.l0r0{}\n")));
    // Every book gets an identifier of its own.
    ASSERT_TRUE(h.write().written);
    EXPECT_NE(QRegularExpression(QStringLiteral("unique-identifier\">([^<]+)<")).match(h.datei(QStringLiteral("OEBPS/content.opf"))).captured(1), id);
}

TEST(EpubBook, CoverWithTheLogo) {
    EpubHarness h;
    h.doc.settings.LogoFlag = true;
    h.paragraph({{WriterHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    const QString cover = h.datei(QStringLiteral("OEBPS/sections/cover.xhtml"));
    // The style for the logo's paths is added to the head only when there is a logo; the plain
    // cover closes its head right after the title.
    EXPECT_TRUE(cover.contains(QStringLiteral("  <head><title>Titel (Autor)</title>  <style type=\"text/css\">path{fill:none;")));
    EXPECT_TRUE(cover.contains(QStringLiteral(
        "<symbol id=\"QWLogo\" ><circle style=\"opacity:1;fill-opacity:0.3;fill-rule:nonzero;stroke:#aaaaaa;stroke-width:0.8;"
        "stroke-opacity:1;\" cx=\"38\" cy=\"38\" r=\"37\" /><path")));
    EXPECT_TRUE(cover.contains(QStringLiteral("</symbol>\n      </defs><use x=\"0\" y=\"0\" xlink:href=\"#QWLogo\" /></svg>")));
    EXPECT_TRUE(cover.contains(QStringLiteral(">Quillwerk [2026-12-27] von Quorvald</h6>")));
    // The logo draws SVG into the cover, so the package must announce it. Cover and package depend
    // on the same setting and have to change together.
    EXPECT_TRUE(h.datei(QStringLiteral("OEBPS/content.opf")).contains(QStringLiteral("href=\"sections/cover.xhtml\" properties=\"svg\"/>")));
}

TEST(EpubBook, ContainerLayout) {
    EpubHarness h;
    h.paragraph({{WriterHarness::word(kA)}});
    // Each paragraph starts a section of its own, which with the first one makes five section
    // files.
    for (int i = 0; i < 4; ++i) h.paragraph({{sectionStart(kB)}});
    // An old book is replaced, never appended to.
    ASSERT_TRUE(files::saveAtomically(h.book(), QByteArray(100000, 'x')).ok());
    // The spill file goes once the container is written, before the question.
    bool spillAtTheQuestion = true;
    // The hook looks at the disk at the moment the question is asked. The flag starts as true, so
    // the test also fails if the question never comes.
    h.ui.onEvent([&](const ScriptedUi::Event& e) {
        if (e.kind == QLatin1String("askYesNo")) spillAtTheQuestion = QFileInfo::exists(h.book() + EpubAuslagerung);
    });
    ASSERT_TRUE(h.write().written);
    EXPECT_FALSE(spillAtTheQuestion);
    EXPECT_FALSE(QFileInfo::exists(h.book() + EpubAuslagerung));
    const QByteArray zip = h.bytes(EpubDateiName);
    // These are offsets into the first local file header of the zip format: 8 is the compression
    // method, 28 the length of the extra field and 30 the start of the name. The name with 8 bytes
    // and the content with 20 then fill the 28 bytes compared below, so a reader can recognise the
    // book at a fixed place.
    EXPECT_EQ(zip.left(4), QByteArray("PK\x03\x04"));
    EXPECT_EQ(zip.mid(8, 2), QByteArray(2, '\0'));       // stored
    EXPECT_EQ(zip.mid(28, 2), QByteArray(2, '\0'));      // no extra field
    EXPECT_EQ(zip.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));
    // The old file had 100000 bytes; a smaller one shows that its content is gone.
    EXPECT_LT(zip.size(), 100000);
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), h.book()});
    ASSERT_TRUE(list.ok()) << list.err.toStdString();
    const QStringList entries = QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Seven fixed files and five sections: mimetype, container.xml, content.opf, toc.ncx,
    // toc.xhtml, the stylesheet and the cover. The mimetype entry has to be the first one.
    EXPECT_EQ(entries.size(), 12);
    EXPECT_EQ(entries.value(0), QStringLiteral("mimetype"));
    for (const char* name : {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/toc.ncx", "OEBPS/toc.xhtml",
                             "OEBPS/styles/stylesheet.css", "OEBPS/sections/cover.xhtml", "OEBPS/sections/section5.xhtml"})
        EXPECT_TRUE(entries.contains(QString::fromLatin1(name))) << name;
}

TEST(EpubBook, AsksWhetherToOpenTheBook) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        EpubHarness h;
        h.ui.answerYesNo(yes);
        h.paragraph({{WriterHarness::word(kA)}});
        const WriterOutcome out = h.write();
        ASSERT_TRUE(out.written);
        EXPECT_EQ(out.file, h.book());
        // The question is the only dialog of a successful run, and its answer does not alter the
        // result: the book is written either way, and only yes hands it to the desktop.
        EXPECT_EQ(h.ui.dialogTexts(), QStringList{QStringLiteral("eBook in Standardanwendung öffnen?")});
        const auto opened = h.ui.events(QStringLiteral("openWithDesktop"));
        ASSERT_EQ(opened.size(), yes ? 1u : 0u);
        if (yes) { EXPECT_EQ(opened[0].text, h.book()); }
        // The request for a book is used up by the run. A caller that wants another one sets the
        // flag again.
        EXPECT_EQ(h.in.globals.OutputEpub, 0);
        EXPECT_TRUE(h.ui.unexpected().isEmpty());
    }
}

TEST(EpubBook, EndsWithoutABook) {
    // One way of failing: setUp spoils a harness that would otherwise produce a book, messages
    // gives the dialogs to expect, and aborts tells whether the harness must count the outcome as
    // aborted. The messages are a function because some contain paths of the temporary folder,
    // known only once the harness exists.
    struct Case {
        const char* name;
        std::function<void(EpubHarness&)> setUp;
        std::function<QStringList(const EpubHarness&)> messages;
        bool aborts;
    };
    const Case cases[] = {
        {"no template", [](EpubHarness& h) { h.doc.vorlage.reset(); },
         [](const EpubHarness&) { return QStringList{QStringLiteral("Die Vorlage [A4_1SeiteH] konnte nicht gefunden werden.")}; }, true},
        {"no outlines by key", [](EpubHarness& h) { h.keysEmptied(); },
         [](const EpubHarness&) { return QStringList{QStringLiteral("Die Tabelle \"StenoListe\" ist leer!")}; }, false},
        {"a word without its outline",
         [](EpubHarness& h) { h.doc.absaetze[0][0].push_back(WriterHarness::word(QStringLiteral("fehlt_##p0_##1"))); },
         [](const EpubHarness&) {
             // Two dialogs for one missing outline: the first comes from the search for its symbol
             // number, the second from the lookup by key.
             return QStringList{QStringLiteral("Bei EPUB-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[fehlt_##p0_##1]"),
                                QStringLiteral("In SVGStenoListe fehlt der Schlüssel [fehlt_##p0_##1].")};
         },
         true},
        {"cancelled before", [](EpubHarness& h) { h.abbruch = true; }, [](const EpubHarness&) { return QStringList(); }, true},
        {"cancelled in the body",
         [](EpubHarness& h) {
             // The cancel request arrives with the first progress update, after the run has begun,
             // so this case covers the clearing up of work already started.
             h.ui.onEvent([&](const ScriptedUi::Event& e) {
                 if (e.kind == QLatin1String("updateProgressPanel")) h.abbruch = true;
             });
         },
         [](const EpubHarness&) { return QStringList(); }, true},
        {"the book folder cannot be created",
         [](EpubHarness& h) {
             // A plain file takes the place of the output folder, so no folder can be made below
             // it. The old book lies in the harness folder and is not touched by the redirection.
             ASSERT_TRUE(files::saveAtomically(h.file(QStringLiteral("Datei")), "no folder").ok());
             h.doc.outputFolder = h.file(QStringLiteral("Datei"));
         },
         [](const EpubHarness& h) {
             return QStringList{QStringLiteral("TextUebertragenEPUB:\nCannot create ") +
                                QDir::toNativeSeparators(h.file(QStringLiteral("Datei/") + EpubBuchOrdner))};
         },
         false},
        {"the spill file cannot be made",
         [](EpubHarness& h) { ASSERT_TRUE(QDir().mkpath(h.book() + EpubAuslagerung)); },
         [](const EpubHarness& h) {
             // A folder of that name already stands where the spill file should go, and opening it
             // for writing fails with the system's own error text.
             return QStringList{QStringLiteral("TextUebertragenEPUB:\nCannot write ") + h.book() + EpubAuslagerung +
                                QStringLiteral(": Is a directory")};
         },
         false},
        {"the container cannot be written",
         [](EpubHarness& h) {
             // The target name is taken by a folder that is not empty, so the finished container
             // cannot be moved into its place.
             ASSERT_TRUE(QDir().mkpath(h.book() + QStringLiteral("/in the way")));
         },
         [](const EpubHarness&) { return QStringList{QStringLiteral("EPUB_ZipDateiVerzeichnis:\n")}; },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EpubHarness h;
        // The paragraph has to be there before setUp runs, because one case appends a word to its
        // first line.
        h.paragraph({{WriterHarness::word(kA), WriterHarness::word(kB)}});
        // A book of an earlier run stays whatever happens.
        const bool oldBook = !QString::fromLatin1(c.name).contains(QLatin1String("container"));
        // In the container case the book's name must stay free for the folder that setUp creates,
        // so no old book is placed there.
        if (oldBook) {
            ASSERT_TRUE(files::saveAtomically(h.book(), "old book").ok());
        }
        c.setUp(h);
        const WriterOutcome o = h.write();
        EXPECT_FALSE(o.written);
        if (oldBook) {
            EXPECT_EQ(h.bytes(EpubDateiName), QByteArray("old book"));
        }
        // The container is first written under this second name; a failed run must not leave it
        // behind.
        EXPECT_FALSE(QFileInfo::exists(h.book() + QStringLiteral(".~neu")));
        // Messages as expected; a library's error text may follow the method's name.
        const QStringList shown = h.ui.dialogTexts();
        const QStringList want = c.messages(h);
        // The sizes are asserted first, since the loop below uses the same index for both lists.
        ASSERT_EQ(shown.size(), want.size()) << shown.join(QStringLiteral(" | ")).toStdString();
        for (qsizetype i = 0; i < want.size(); ++i) {
            // An expected text that ends in a line break stands for a beginning only: the shown
            // message must start with it and have more after it, as the rest is worded by a
            // library.
            if (want[i].endsWith(QLatin1Char('\n')))
                EXPECT_TRUE(shown[i].startsWith(want[i]) && shown[i].size() > want[i].size()) << shown[i].toStdString();
            else
                EXPECT_EQ(shown[i], want[i]);
        }
        EXPECT_EQ(h.aborted(o), c.aborts);
        EXPECT_EQ(h.in.globals.OutputEpub, 0);
        // No book folder is left behind.
        EXPECT_EQ(h.bookFolders(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(h.file(EpubBuchOrdner)));
        // Asks for a file and not for mere existence, because in the spill file case the folder
        // put there by setUp is still in place.
        EXPECT_FALSE(QFileInfo(h.book() + EpubAuslagerung).isFile());
        // Without a new book there is nothing to open, even though an old book may lie at the same
        // path.
        EXPECT_TRUE(h.ui.events(QStringLiteral("askYesNo")).empty());
    }
}

// A spill file that refuses a write (past the file size limit, as on a full
// disk) is the error of the entry; one cut short before the container reads
// it back fails the container, which leaves no book.
TEST(EpubBook, SpillFileErrors) {
    QTemporaryDir dir;
    const QString spillPath = QDir(dir.path()).filePath(QStringLiteral("book.epub.~teile"));
    QByteArray bytes(200000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) % 251);
    {
        epub::SpillFile spill;
        ASSERT_TRUE(spill.open(spillPath).ok());
        auto d = epub::deflateAll(bytes);
        ASSERT_TRUE(d.ok());
        // An entry has a name, plain content and deflated content. Here only the deflated part is
        // filled, the part that spillEntry moves to disk.
        epub::BookEntry e{QStringLiteral("OEBPS/a.xhtml"), {}, std::move(d).value()};
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        // By default the signal for passing the size limit ends the process. Ignored, it lets the
        // write return an error instead, which is the path under test.
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise
        // the soft one again without special rights.
        small.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Status s = epub::spillEntry(e, spill);
        // The limit and the signal handler are put back before the first assertion that could
        // leave the test; otherwise they would go on to affect later writes of the whole test
        // program.
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldHandler);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error(), QStringLiteral("Cannot write ") + spillPath + QStringLiteral(": File too large"));
    }
    // The spill file is gone once its object has left the block, after a failed write too.
    EXPECT_FALSE(QFileInfo::exists(spillPath));

    const QString target = QDir(dir.path()).filePath(QStringLiteral("book.epub"));
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        // Must outlive the zipping below: the entries hold no content of their own after spilling,
        // and the container reads it back from this file. Declared before the entries, it is also
        // destroyed after them.
        epub::SpillFile spill;
        ASSERT_TRUE(spill.open(spillPath).ok());
        std::vector<epub::BookEntry> entries;
        // The mimetype keeps its plain content and has no deflated part, so it is never spilled
        // and goes into the container uncompressed.
        entries.push_back({QStringLiteral("mimetype"), "application/epub+zip", {}});
        for (const char* name : {"OEBPS/a.xhtml", "OEBPS/b.xhtml"}) {
            auto d = epub::deflateAll(bytes);
            ASSERT_TRUE(d.ok());
            entries.push_back({QString::fromLatin1(name), {}, std::move(d).value()});
            ASSERT_TRUE(epub::spillEntry(entries.back(), spill).ok());
            // Spilling frees the memory of the entry, which is the point of it: a long book need
            // not be held in memory as a whole.
            EXPECT_TRUE(entries.back().deflated.data.isEmpty());
        }
        // Takes the last ten bytes, which belong to the second entry. The first can still be read,
        // so the failure comes when the container has already been begun.
        if (cut) ASSERT_TRUE(QFile::resize(spillPath, QFileInfo(spillPath).size() - 10));
        const Status zipped = epub::EPUB_ZipEintraege(target, entries);
        // On a cut file the call must report an error and leave neither the target nor its
        // temporary file.
        EXPECT_EQ(zipped.ok(), !cut) << qPrintable(zipped.error());
        EXPECT_EQ(QFileInfo::exists(target), !cut);
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".~neu")));
        if (!cut) {
            // The option -t unpacks each entry in memory and compares its checksum, so this covers
            // the content as well as the directory.
            const test::ToolRun check = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-tq"), target});
            EXPECT_TRUE(check.ok()) << check.out.toStdString() << check.err.toStdString();
            // The round with the cut file expects no target, so the good book of this round has to
            // go first.
            QFile::remove(target);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(spillPath));
}

TEST(EpubBook, PackingAMissingFolderFails) {
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath(QStringLiteral("book.epub"));
    // The folder does not exist. The call must report this and not create an empty container in
    // its place.
    const Status s = epub::EPUB_ZipDateiVerzeichnis(target, QDir(dir.path()).filePath(QStringLiteral("nothing/")));
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Each run builds its book in a folder of its own and removes the one of
// the run before, and a real folder of the fixed name (of an older
// version); the folder of the last book stays until the program ends.
TEST(EpubBook, TheOldBookFolderIsReplaced) {
    EpubHarness h;
    h.paragraph({{WriterHarness::word(kA)}});
    ASSERT_TRUE(h.write().written);
    const QStringList first = h.bookFolders();
    ASSERT_EQ(first.size(), 1);
    // Plants a marker in the folder of the first run. If the second run reused that folder,
    // section9 would turn up in its book.
    ASSERT_TRUE(files::saveAtomically(h.inBook(QStringLiteral("OEBPS/sections/section9.xhtml")), "old").ok());
    ASSERT_TRUE(QDir().mkpath(h.file(EpubBuchOrdner + QStringLiteral("/OEBPS/sections"))));
    ASSERT_TRUE(files::saveAtomically(h.file(EpubBuchOrdner + QStringLiteral("/OEBPS/sections/section8.xhtml")), "old").ok());
    // The first run has reset the flag, so it must be set again for another book.
    h.in.globals.OutputEpub = 1;
    ASSERT_TRUE(h.write().written);
    ASSERT_EQ(h.bookFolders().size(), 1);
    // The name has a new suffix, which shows a fresh folder and not the old one emptied.
    EXPECT_NE(h.bookFolders(), first);
    EXPECT_FALSE(h.sectionExists(9));
    EXPECT_TRUE(h.sectionExists(1));
    EXPECT_FALSE(QFileInfo::exists(h.file(EpubBuchOrdner)));
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), h.book()});
    EXPECT_FALSE(list.out.contains("section9"));
    // This is the clearing for the end of the program. It takes the output folder, not the book
    // folder, and finds the book folders in it by itself.
    removeBookFolders(h.dir.path());
    EXPECT_EQ(h.bookFolders(), QStringList());
}

// A link named as the book folder is never followed: what it points to
// stays, the link is left alone with a message, and the book is built in a
// folder of the writer's own; the same at the program's end. A file of that
// name is left alone the same way.
TEST(EpubBook, ALinkInPlaceOfTheBookFolderIsNotFollowed) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "link" : "file");
        EpubHarness h;
        QTemporaryDir elsewhere;
        const QString precious = QDir(elsewhere.path()).filePath(QStringLiteral("wichtig.txt"));
        // A file and a subfolder behind the link stand for a user's own data; both are checked
        // after the run and after the final clearing.
        ASSERT_TRUE(files::saveAtomically(precious, "keep me").ok());
        ASSERT_TRUE(QDir().mkpath(elsewhere.path() + QStringLiteral("/unter")));
        if (link)
            ASSERT_TRUE(QFile::link(elsewhere.path(), h.file(EpubBuchOrdner)));
        else
            ASSERT_TRUE(files::saveAtomically(h.file(EpubBuchOrdner), "in the way").ok());
        h.paragraph({{WriterHarness::word(kA)}});
        ASSERT_TRUE(h.write().written);
        // Only the first dialog is compared, since the usual question about opening the book
        // follows. The obstacle is reported but does not stop the run.
        EXPECT_EQ(h.ui.dialogTexts().value(0),
                  QStringLiteral("[") + QDir::toNativeSeparators(h.file(EpubBuchOrdner)) +
                      QStringLiteral("] ist kein gewöhnlicher Ordner (etwa eine Verknüpfung oder eine Datei); er wird "
                                     "weder benutzt noch gelöscht."));
        EXPECT_TRUE(h.sectionExists(1));
        // A text that is not empty tells what could not be removed. The obstacle is still there,
        // so the message comes again, yet the writer's own folder is removed all the same.
        EXPECT_FALSE(removeBookFolders(h.dir.path()).isEmpty());  // as at the program's end
        EXPECT_EQ(h.bookFolders(), QStringList());
        EXPECT_EQ(files::readAll(precious).value(), QByteArray("keep me"));
        EXPECT_TRUE(QFileInfo(elsewhere.path() + QStringLiteral("/unter")).isDir());
        // The link is still a link, so it was neither deleted nor replaced by a real folder; in
        // the other round the entry must not have become a link.
        EXPECT_TRUE(QFileInfo(h.file(EpubBuchOrdner)).isSymLink() == link);
    }
}

// A link inside a book folder is removed as a link, never followed.
TEST(EpubBook, RemovingAFolderRemovesLinksInItAsLinks) {
    QTemporaryDir dir, elsewhere;
    const QString precious = QDir(elsewhere.path()).filePath(QStringLiteral("wichtig.txt"));
    ASSERT_TRUE(files::saveAtomically(precious, "keep me").ok());
    const QString folder = QDir(dir.path()).filePath(EpubBuchOrdner);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/OEBPS")));
    // One link leads to a folder and the other, below, to a file, because removal could go wrong
    // in two ways: by descending into the first or by deleting the target of the second.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder + QStringLiteral("/OEBPS/sections")));
    ASSERT_TRUE(QFile::link(precious, folder + QStringLiteral("/mimetype")));
    // An empty text means that the folder could be removed completely, with the links in it.
    EXPECT_EQ(removeBookFolders(dir.path()), QString());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(precious));
}

// A long section goes on in a new file at the first line after its file
// holds a thousand word boxes; the table of contents points into the file
// that holds the heading, and a section flag starts a file as before.
TEST(EpubBook, LongSectionsAreSplitIntoSeveralFiles) {
    EpubHarness h;
    for (int l = 0; l < 250; ++l) {
        StenogrammZeile line;
        for (int m = 0; m < 10; ++m)
            line.push_back(l == 150 && m == 3 ? headingWord(kB, 0, "Mitte") : WriterHarness::word(m % 2 ? kA : kB));
        // The flag comes 20 lines after the last split, when the third file holds just 200 boxes,
        // so this change of file cannot be due to the length.
        if (l == 220) line[0].Sektion = true;
        h.paragraph({line});
    }
    ASSERT_TRUE(h.write().written);
    // Lines 0-99, 100-199, 200-219 (a new file after 1000 boxes each), 220-249 (the flag).
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(h.sectionExists(n)) << n;
    EXPECT_FALSE(h.sectionExists(5));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const QString body = h.sectionBody(n);
        // The counts add up to the 250 lines of the text, which shows that no line was lost or
        // written twice at a split.
        EXPECT_EQ(test::countOf(body, QStringLiteral("<div class=\"li\">")), n == 1 || n == 2 ? 100 : n == 3 ? 20 : 30);
        EXPECT_EQ(test::countOf(h.section(n), QStringLiteral("<symbol id=\"id")), 2);  // each file its own symbols
    }
    EXPECT_TRUE(h.sectionBody(2).contains(QStringLiteral("<span id=\"gl_1\">")));
    const QString opf = h.datei(QStringLiteral("OEBPS/content.opf"));
    EXPECT_TRUE(opf.contains(QStringLiteral("<itemref idref=\"section4\"/>\n  </spine>"))) << opf.toStdString();
    // The flagged section is the fourth file, but the heading lies in the second, which came from
    // a split by length. The link has to follow the files actually written and not the flags in
    // the text.
    EXPECT_TRUE(h.datei(QStringLiteral("OEBPS/toc.xhtml")).contains(QStringLiteral("href=\"sections/section2.xhtml#gl_1\"")))
        << h.datei(QStringLiteral("OEBPS/toc.xhtml")).toStdString();
    EXPECT_TRUE(h.datei(QStringLiteral("OEBPS/toc.ncx")).contains(QStringLiteral("src=\"sections/section2.xhtml#gl_1\"")));
}
