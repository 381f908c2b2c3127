// The four documents of a whole transfer on the bundled data, judged by the
// outside tools: a short textbook with sections, headings on three levels,
// two contents placeholders, a page break, page numbers, the logo and
// umlauts, through the developer CLI's run command.

#include "HtmlEpubAcceptance.h"

#include "writers/epub/EpubBook.h"
#include "writers/html/HtmlPage.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/svg/SvgDocument.h"
#include "support/PngImage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

using namespace qw;
using namespace qw::writers;

namespace {

const QString kCredit = QStringLiteral("Quillwerk [") + ProgramVersion + QStringLiteral("] by Quorvald");

QString textbook() { return test::sourceDir() + QStringLiteral("/tests/writers/data/lehrbuch.qw"); }
QString cli() { return QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")); }

// A whole run of the textbook at level 1, unknown words drawn automatically.
test::ToolRun transfer(const QString& out, const QStringList& formats) {
    const QStringList args{QStringLiteral("run"),   textbook(),           QStringLiteral("--level"),
                           QStringLiteral("1"),     QStringLiteral("--mode"), QStringLiteral("auto"),
                           QStringLiteral("--format"), QStringLiteral("A5_1SeiteH"), QStringLiteral("--title"),
                           QStringLiteral("Lehrbuch/Teil 1"), QStringLiteral("--author"), QStringLiteral("Jörg Mayr"),
                           QStringLiteral("--out"), out};
    return test::runTool(cli(), args + formats + test::seedData(), 120000);
}

// Distinct outlines and placed words of the run's layout, as the layout command lists them.
struct Counts {
    int outlines = 0;
    int placed = 0;
};
Counts layoutCounts(bool reflow) {
    QStringList args{QStringLiteral("layout"), textbook(), QStringLiteral("--level"), QStringLiteral("1"),
                     QStringLiteral("--mode"), QStringLiteral("auto"), QStringLiteral("--format"), QStringLiteral("A5_1SeiteH")};
    if (reflow) args << QStringLiteral("--html");
    const test::ToolRun r = test::runTool(cli(), args + test::seedData());
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    QSet<QString> keys;
    Counts c;
    for (const QString& row : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
        if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
        const QString key = row.section(QLatin1Char('\t'), 5);
        if (key.startsWith(QLatin1Char('['))) continue;  // page breaks and placeholders draw nothing
        keys.insert(key);
        ++c.placed;
    }
    c.outlines = int(keys.size());
    return c;
}

QString infoLine(const QByteArray& pdfinfo, const char* name) {
    const QRegularExpression re(QStringLiteral("^") + QString::fromLatin1(name) + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(pdfinfo)).captured(1);
}

bool screenshotShows(const QString& file, const QString& png, const QString& size) {
    const test::ToolRun shot = test::chromiumScreenshot(file, png, size);
    EXPECT_TRUE(shot.ok()) << shot.err.toStdString();
    const auto image = test::PngImage::load(png);
    return image && image->hasContent();
}

bool toolsInstalled(std::initializer_list<const char*> tools) {
    for (const char* t : tools)
        if (!test::toolInstalled(QString::fromLatin1(t))) return false;
    return true;
}

const QStringList kUmlautWords = {QStringLiteral("Wörter"), QStringLiteral("Größe"), QStringLiteral("Straße"),
                                  QStringLiteral("Bäume"), QStringLiteral("Häuser"), QStringLiteral("Mühe")};

} // namespace

TEST(WriterRealRun, SvgAndPdfOfATextbook) {
    if (!toolsInstalled({"xmllint", "rsvg-convert", "chromium", "qpdf", "pdfinfo", "pdftotext", "pdftoppm"}))
        GTEST_SKIP() << "outside tools missing";
    QTemporaryDir out;
    const test::ToolRun run = transfer(out.path(), {QStringLiteral("--svg"), QStringLiteral("--pdf")});
    ASSERT_TRUE(run.ok()) << run.out.toStdString() << run.err.toStdString();
    const QString svg = QDir(out.path()).filePath(SvgDateiName);
    const QString pdf = QDir(out.path()).filePath(PdfDateiName);
    ASSERT_TRUE(QFileInfo::exists(svg) && QFileInfo::exists(pdf)) << run.out.toStdString();

    // SVG: well-formed, one symbol per outline and one use per placed word,
    // rendered by rsvg-convert and by Chromium.
    const test::ToolRun lint = test::xmllint(svg);
    EXPECT_EQ(lint.out + lint.err, QByteArray());
    const QString content = test::readText(svg);
    const Counts counts = layoutCounts(false);
    EXPECT_EQ(test::countOf(content, QStringLiteral("<symbol id=\"id")), counts.outlines);
    EXPECT_EQ(test::countOf(content, QStringLiteral("xlink:href=\"#id\\d+\"")), counts.placed);
    EXPECT_EQ(test::countOf(content, QStringLiteral("xlink:href=\"#QWLogo\"")), 1);
    EXPECT_TRUE(content.contains(QStringLiteral(">1</text>")));  // page numbers are on
    const QString rsvgPng = QDir(out.path()).filePath(QStringLiteral("rsvg.png"));
    const test::ToolRun rsvg = test::rsvgConvert(svg, rsvgPng);
    EXPECT_TRUE(rsvg.ok()) << rsvg.err.toStdString();
    const auto image = test::PngImage::load(rsvgPng);
    EXPECT_TRUE(image && image->hasContent());
    EXPECT_TRUE(screenshotShows(svg, QDir(out.path()).filePath(QStringLiteral("svg.png")), QStringLiteral("600,900")));

    // PDF: sound, the page count a multiple of four, the document
    // information as written, every umlaut word and the credit as text,
    // every page rendered without complaint.
    const test::ToolRun check = test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.ok() && check.out.contains("No syntax or stream encoding errors found")) << check.out.toStdString();
    const test::ToolRun info = test::runTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(info.err, QByteArray());
    const int pages = infoLine(info.out, "Pages").toInt();
    EXPECT_GT(pages, 0);
    EXPECT_EQ(pages % 4, 0);
    EXPECT_TRUE(infoLine(info.out, "Page size").startsWith(QStringLiteral("420.945 x 595.276 pts (A5)")));
    EXPECT_EQ(infoLine(info.out, "Title"), QStringLiteral("Lehrbuch - Teil 1"));
    EXPECT_EQ(infoLine(info.out, "Author"), QStringLiteral("Jörg Mayr"));
    EXPECT_EQ(infoLine(info.out, "Creator"), QStringLiteral("Quillwerk"));
    EXPECT_EQ(infoLine(info.out, "Producer"), kCredit);
    const test::ToolRun text = test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(text.err, QByteArray());
    const QString extracted = QString::fromUtf8(text.out);
    for (const QString& w : kUmlautWords) EXPECT_TRUE(extracted.contains(w)) << w.toStdString();
    EXPECT_TRUE(extracted.contains(kCredit)) << extracted.toStdString();
    QTemporaryDir pngs;
    const test::ToolRun ppm = test::runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"),
                                                                         QStringLiteral("-png"), pdf,
                                                                         QDir(pngs.path()).filePath(QStringLiteral("page"))});
    EXPECT_TRUE(ppm.ok());
    EXPECT_EQ(ppm.err, QByteArray());
    EXPECT_EQ(QDir(pngs.path()).entryList({QStringLiteral("page-*.png")}).size(), pages);
}

TEST(WriterRealRun, HtmlAndEpubOfATextbook) {
    if (!toolsInstalled({"xmllint", "chromium", "unzip", "java"}) || !QFileInfo::exists(QStringLiteral("/usr/share/java/epubcheck.jar")))
        GTEST_SKIP() << "outside tools missing";
    QTemporaryDir out;
    const test::ToolRun run = transfer(out.path(), {QStringLiteral("--html"), QStringLiteral("--epub")});
    ASSERT_TRUE(run.ok()) << run.out.toStdString() << run.err.toStdString();
    const QString page = QDir(out.path()).filePath(HtmlVorschauDatei);
    const QString book = QDir(out.path()).filePath(EpubDateiName);
    ASSERT_TRUE(QFileInfo::exists(page) && QFileInfo::exists(book)) << run.out.toStdString();

    // HTML: one box per placed word in Chromium's DOM, both tables of
    // contents with a row per heading, every row meeting its anchor.
    const Counts counts = layoutCounts(true);
    const test::ToolRun dom = test::chromiumDom(page);
    ASSERT_TRUE(dom.ok()) << dom.err.toStdString();
    const QString tree = QString::fromUtf8(dom.out);
    EXPECT_EQ(test::countOf(tree, QStringLiteral("<svg class=\"mwt[^\"]*\" width=\"[0-9.]+\" height=\"[0-9]+\"[^>]*><use")),
              counts.placed);
    EXPECT_EQ(test::countOf(tree, QStringLiteral("<symbol id=\"id")), counts.outlines);
    EXPECT_TRUE(tree.contains(QStringLiteral("by Quorvald</span>")));
    const QString html = test::readText(page);
    EXPECT_EQ(test::countOf(html, QStringLiteral("href=\"#gl_")), 2 * 4);
    EXPECT_TRUE(html.contains(QStringLiteral(">Übungen &lt;1&gt; &amp; mehr</a>")));
    test::expectLinksMeetAnchors(html);
    EXPECT_TRUE(screenshotShows(page, QDir(out.path()).filePath(QStringLiteral("html.png")), QStringLiteral("900,700")));

    // EPUB: valid, three section files ("&&x" on the first line leaves the
    // first one empty), every document well-formed, every heading reached
    // from the navigation files and the in-text tables.
    test::expectValidBook(book);
    EXPECT_EQ(test::expectSoundDocuments(book), 4);
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), book});
    EXPECT_TRUE(list.out.contains("OEBPS/sections/section3.xhtml\n")) << list.out.toStdString();
    EXPECT_FALSE(list.out.contains("section4.xhtml")) << list.out.toStdString();
}
