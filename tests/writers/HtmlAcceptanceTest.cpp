// The HTML page judged from outside: every fixture through the developer
// CLI, its links, and headless Chromium's DOM and screenshot.

#include "HtmlEpubAcceptance.h"

#include "writers/html/HtmlPage.h"
#include "support/PngImage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

using namespace qw;
using namespace qw::writers;

TEST(HtmlAcceptance, EveryFixtureThroughTheCli) {
    ASSERT_FALSE(test::writerFixtures().isEmpty());
    for (const QString& fixture : test::writerFixtures()) {
        SCOPED_TRACE(fixture.toStdString());
        QTemporaryDir out;
        const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                                QStringList{QStringLiteral("render"), fixture, out.path(), QStringLiteral("--html")} + test::seedDataFile());
        auto in = loadWriterFixture(fixture, test::bundledTemplates());
        ASSERT_TRUE(in.ok()) << in.error().toStdString();
        const QString page = QDir(out.path()).filePath(HtmlVorschauDatei);
        if (!test::complete(in->doc)) {
            // A word without its outline: no page, and the user is told.
            EXPECT_FALSE(cli.ok());
            EXPECT_FALSE(QFileInfo::exists(page));
            EXPECT_TRUE(cli.err.contains("In SVGStenoListe fehlt der Schl")) << cli.err.toStdString();
            continue;
        }
        ASSERT_TRUE(cli.ok()) << cli.err.toStdString();
        const QString html = test::readText(page);
        EXPECT_EQ(test::countOf(html, QStringLiteral("<symbol id=\"id")), int(in->doc.stenoListe.size()));
        EXPECT_EQ(test::countOf(html, QStringLiteral("xlink:href=\"#id")), test::drawnWords(in->doc));
        test::expectLinksMeetAnchors(html);
    }
}

TEST(HtmlAcceptance, ChromiumOpensEveryFixture) {
    for (const QString& fixture : test::writerFixtures()) {
        SCOPED_TRACE(fixture.toStdString());
        test::WriterHarness h;
        test::loadComplete(h, fixture);
        ASSERT_TRUE(h.run(TextUebertragenHTML).written);
        const QString page = h.file(HtmlVorschauDatei);
        const test::ToolRun dom = test::chromiumDom(page);
        ASSERT_TRUE(dom.ok()) << dom.err.toStdString();
        const QString tree = QString::fromUtf8(dom.out);
        // One box per placed word, each drawing its outline by reference.
        EXPECT_EQ(test::countOf(tree, QStringLiteral("<svg class=\"mwt[^\"]*\" width=\"[0-9.]+\" height=\"[0-9]+\"[^>]*><use")),
                  test::drawnWords(h.doc));
        EXPECT_EQ(test::countOf(tree, QStringLiteral("xlink:href=\"#id\\d+\"")), test::drawnWords(h.doc));
        EXPECT_EQ(test::countOf(tree, QStringLiteral("<symbol id=\"id")), int(h.doc.stenoListe.size()));
        EXPECT_TRUE(tree.contains(QStringLiteral("by Quorvald</span>")));

        const QString png = h.file(QStringLiteral("html.png"));
        const test::ToolRun shot = test::chromiumScreenshot(page, png, QStringLiteral("900,700"));
        ASSERT_TRUE(shot.ok()) << shot.err.toStdString();
        const auto img = test::PngImage::load(png);
        ASSERT_TRUE(img.has_value());
        EXPECT_TRUE(img->hasContent());
    }
}
