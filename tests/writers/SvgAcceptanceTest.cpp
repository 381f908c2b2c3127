// The SVG document judged by outside tools: every fixture through the
// developer CLI, xmllint, rsvg-convert and headless Chromium; the golden
// file; every page format of the bundled data file.

#include "BundledFixtures.h"
#include "WriterHarness.h"

#include "common/Constants.h"
#include "store/TemplateQueries.h"
#include "support/doubles/WriterFixture.h"
#include "writers/common/WriterText.h"
#include "writers/svg/SvgDocument.h"
#include "support/ExternalTools.h"
#include "support/PngImage.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>

using namespace qw;
using namespace qw::writers;

namespace {

// Checks one SVG with two independent tools. The PNG that rsvg-convert makes is left at the given
// path, so a caller can go on to examine its size or content.
void expectValidSvg(const QString& svg, const QString& png) {
    const test::ToolRun lint = test::xmllint(svg);
    EXPECT_TRUE(lint.ok()) << lint.err.toStdString();
    // Both output streams have to be empty, so a warning fails the check even when xmllint ends
    // with exit code 0.
    EXPECT_EQ(QString::fromUtf8(lint.out + lint.err), QString());
    const test::ToolRun rsvg = test::rsvgConvert(svg, png);
    EXPECT_TRUE(rsvg.ok()) << rsvg.err.toStdString();
    EXPECT_TRUE(test::PngImage::load(png).has_value());
}

// An image that cannot be loaded counts as having no content, so the callers need no separate load
// check.
bool hasContent(const QString& png) {
    const auto img = test::PngImage::load(png);
    return img && img->hasContent();
}

} // namespace

TEST(SvgAcceptance, EveryFixtureThroughTheCli) {
    // With an empty fixture list the loop below would run zero times and the test would pass
    // without having checked anything.
    ASSERT_FALSE(test::writerFixtures().isEmpty());
    for (const QString& fixture : test::writerFixtures()) {
        SCOPED_TRACE(fixture.toStdString());
        QTemporaryDir out;
        const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                                QStringList{QStringLiteral("render"), fixture, out.path(), QStringLiteral("--svg")} + test::seedDataFile());
        // ASSERT leaves the whole test function, not just this round of the loop, so the fixtures
        // after a failing one are not run.
        ASSERT_TRUE(cli.ok()) << cli.err.toStdString();
        const QString svg = QDir(out.path()).filePath(SvgDateiName);
        expectValidSvg(svg, QDir(out.path()).filePath(QStringLiteral("svg.png")));

        // The same fixture is loaded a second time inside the test process. The numbers of
        // outlines and drawn words come from this copy and are held against the text the CLI
        // wrote.
        auto in = loadWriterFixture(fixture, test::bundledTemplates());
        ASSERT_TRUE(in.ok()) << in.error().toStdString();
        auto text = files::readAll(svg);
        ASSERT_TRUE(text.ok());
        const QString content = QString::fromUtf8(text.value());
        // One symbol is expected per entry of stenoListe, however often the outline is placed.
        EXPECT_EQ(test::countOf(content, QStringLiteral("<symbol id=\"id")), int(in->doc.stenoListe.size()));
        // The prefix "#id" matches references to outlines only. Guide lines and the logo are
        // referenced as #Lg, #Lh and #QWLogo and stay out of the count.
        EXPECT_EQ(test::countOf(content, QStringLiteral("xlink:href=\"#id")), test::drawnWords(in->doc));
    }
}

TEST(SvgAcceptance, ChromiumRendersEveryFixture) {
    for (const QString& fixture : test::writerFixtures()) {
        SCOPED_TRACE(fixture.toStdString());
        test::WriterHarness h;
        auto loaded = loadWriterFixture(fixture, test::bundledTemplates());
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        h.take(std::move(loaded).value());
        // The loaded fixture brings a doc of its own, so the test's ui and output folder are put
        // in after take().
        h.doc.ui = &h.ui;
        h.doc.outputFolder = h.dir.path();
        ASSERT_TRUE(h.run(TextUebertragenSVG).written);
        const QString png = h.file(QStringLiteral("chromium.png"));
        const test::ToolRun run = test::chromiumScreenshot(h.file(SvgDateiName), png, QStringLiteral("800,600"));
        ASSERT_TRUE(run.ok()) << run.err.toStdString();
        EXPECT_GT(QFileInfo(png).size(), 0);
        EXPECT_TRUE(hasContent(png));
    }
}

TEST(SvgAcceptance, GoldenFileMatchesByteForByte) {
    const QString golden = test::sourceDir() + QStringLiteral("/tests/writers/golden/basic.svg");
    test::WriterHarness h;
    auto loaded = loadWriterFixture(test::writerFixtureDir() + QStringLiteral("/basic.json"), test::bundledTemplates());
    ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
    h.take(std::move(loaded).value());
    h.doc.ui = &h.ui;
    h.doc.outputFolder = h.dir.path();
    ASSERT_TRUE(h.run(TextUebertragenSVG).written);
    const QByteArray got = h.bytes(SvgDateiName);
    // With this variable set, the run writes the current output over the golden file and then
    // fails on purpose, so a refreshing run can't be mistaken for a passed comparison.
    if (qEnvironmentVariableIsSet("QW_REFRESH_GOLDEN")) {
        ASSERT_TRUE(files::saveAtomically(golden, got).ok());
        FAIL() << "golden file rewritten: " << golden.toStdString();
    }
    auto want = files::readAll(golden);
    ASSERT_TRUE(want.ok()) << want.error().toStdString();
    // Raw bytes are compared, so the byte order mark and the CR LF line ends are part of the
    // match.
    EXPECT_EQ(got, want.value());
}

TEST(SvgAcceptance, EveryPageFormatRenders) {
    // Both numbers are maxima: the most lines that fit a page without page numbers, and the most
    // with them.
    struct Case { const char* key; int lines; int linesWithNumbers; };
    // Lines per page at Zeile1Y 20, so that the PDF breaks its pages alike.
    const Case cases[] = {
        {"A4_1SeiteH", 26, 25},     {"A4_1SeiteQ", 18, 17},      {"A5_1SeiteH", 18, 17}, {"A5_1SeiteQ", 12, 11},
        {"A6_1SeiteH", 13, 12},     {"A6_1SeiteQ", 8, 7},        {"A7_1SeiteH", 9, 8},   {"A7_1SeiteQ", 5, 4},
        {"tolino_shine3H", 9, 8},   {"Halb_16zu9A4querH", 14, 13}, {"A4_16zu9H", 26, 25}, {"A4_16zu9Q", 14, 13},
        {"A5_16zu9H", 18, 17},      {"A5_16zu9Q", 9, 8},         {"A6_16zu9H", 13, 12},  {"A6_16zu9Q", 6, 5},
        {"A7_16zu9H", 8, 7},        {"A7_16zu9Q", 4, 3},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        SCOPED_TRACE(c.key);
        auto row = store::readPageTemplateFromFile(QDir(test::seedDir()).filePath(DataFileName), key);
        ASSERT_TRUE(row.ok() && row.value()) << row.error().toStdString();
        const PageTemplate& t = *row.value();
        // Here z is the number of text lines and e the lines kept free for a page number. Line z
        // stands at Zeile1Y + 38 * z, and 9.5 more must fit below it. For 26 lines at Zeile1Y 20
        // that is 20 + 988 + 9.5 = 1017.5, which BoxHoehe has to reach; 25 lines plus one for the
        // number give the same sum.
        auto fits = [&](int z, int e) { return t.Zeile1Y + 38 * (z + e) + 9.5 <= t.BoxHoehe + 1 - 1; };
        // The stated count must fit and one more must not, which pins the exact maximum rather
        // than a lower bound.
        EXPECT_TRUE(fits(c.lines, 0) && !fits(c.lines + 1, 0));
        EXPECT_TRUE(fits(c.linesWithNumbers, 1) && !fits(c.linesWithNumbers + 1, 1));

        test::WriterHarness h;
        auto loaded = loadWriterFixture(test::writerFixtureDir() + QStringLiteral("/basic.json"), test::bundledTemplates());
        ASSERT_TRUE(loaded.ok());
        h.take(std::move(loaded).value());
        h.doc.ui = &h.ui;
        h.doc.outputFolder = h.dir.path();
        // Replaces the format that came with basic.json. Key and template are set as a pair, so
        // that both name the same format.
        h.doc.settings.PageFormat = key;
        h.doc.vorlage = t;
        ASSERT_TRUE(h.run(TextUebertragenSVG).written);
        const QString svg = h.file(SvgDateiName);
        expectValidSvg(svg, h.file(QStringLiteral("svg.png")));
        // The document is as wide as the template says.
        const auto png = test::PngImage::load(h.file(QStringLiteral("svg.png")));
        ASSERT_TRUE(png.has_value());
        // The width in the SVG has no unit and rsvg-convert draws one pixel per unit by default,
        // so the image width can be compared with Breite directly.
        EXPECT_EQ(png->width, t.Breite);
        EXPECT_TRUE(hasContent(h.file(QStringLiteral("svg.png"))));
    }
}
