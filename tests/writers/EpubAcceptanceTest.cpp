// The EPUB book judged from outside: epubcheck, the container's layout as
// unzip lists it, xmllint on every document of the unpacked book, and every
// link of the tables of contents meeting its anchor.

#include "HtmlEpubAcceptance.h"

#include "writers/epub/EpubBook.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace qw;
using namespace qw::writers;

namespace {

void expectValidBook(const QString& book) {
    const test::ToolRun check = test::epubcheck(book);
    EXPECT_TRUE(check.ok()) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("No errors or warnings detected.")) << check.out.toStdString() << check.err.toStdString();

    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), book});
    ASSERT_TRUE(list.ok()) << list.err.toStdString();
    EXPECT_TRUE(list.out.startsWith("mimetype\n")) << list.out.toStdString();
    const test::ToolRun verbose = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-v"), book});
    EXPECT_TRUE(QString::fromUtf8(verbose.out).contains(QRegularExpression(QStringLiteral("\\n\\s+20\\s+Stored\\s+20\\s+0%.*mimetype\\n"))))
        << verbose.out.toStdString();
}

// Every document of the unpacked book is well-formed, and every link with a
// fragment meets an element of that id in its target.
void expectSoundDocuments(const QString& book) {
    QTemporaryDir unpacked;
    const test::ToolRun unzip = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), book, QStringLiteral("-d"), unpacked.path()});
    ASSERT_TRUE(unzip.ok()) << unzip.err.toStdString();
    QDirIterator it(unpacked.path(), {QStringLiteral("*.xhtml"), QStringLiteral("*.opf"), QStringLiteral("*.ncx"), QStringLiteral("*.xml")},
                    QDir::Files, QDirIterator::Subdirectories);
    int documents = 0;
    while (it.hasNext()) {
        const QString doc = it.next();
        ++documents;
        const test::ToolRun lint = test::xmllint(doc);
        EXPECT_TRUE(lint.ok()) << doc.toStdString();
        EXPECT_EQ(QString::fromUtf8(lint.out + lint.err), QString()) << doc.toStdString();
    }
    EXPECT_GE(documents, 6);

    const QDir oebps(QDir(unpacked.path()).filePath(QStringLiteral("OEBPS")));
    struct Source { QString file; QString pattern; QString base; };
    QList<Source> sources = {
        {oebps.filePath(QStringLiteral("toc.xhtml")), QStringLiteral("href=\"([^\"#]+)#([^\"]+)\""), oebps.path()},
        {oebps.filePath(QStringLiteral("toc.ncx")), QStringLiteral("src=\"([^\"#]+)#([^\"]+)\""), oebps.path()},
    };
    QDirIterator sections(oebps.filePath(QStringLiteral("sections")), {QStringLiteral("section*.xhtml")}, QDir::Files);
    while (sections.hasNext())
        sources.push_back({sections.next(), QStringLiteral("href=\"([^\"#]+)#([^\"]+)\""), oebps.filePath(QStringLiteral("sections"))});
    int links = 0;
    for (const Source& s : sources) {
        for (const auto& m : QRegularExpression(s.pattern).globalMatch(test::readText(s.file))) {
            ++links;
            const QString target = QDir(s.base).filePath(m.captured(1));
            EXPECT_TRUE(test::readText(target).contains(QStringLiteral("id=\"") + m.captured(2) + QLatin1Char('"')))
                << s.file.toStdString() << " -> " << m.captured(0).toStdString();
        }
    }
    const int headings = test::countOf(test::readText(oebps.filePath(QStringLiteral("toc.ncx"))), QStringLiteral("#gl_"));
    EXPECT_GE(links, 2 * headings);
}

} // namespace

// One case per fixture, with and without the logo, so the checks run side by side.
class EpubFixture : public testing::TestWithParam<std::tuple<std::string, bool>> {};

TEST_P(EpubFixture, IsAValidBook) {
    const auto& [name, logo] = GetParam();
    test::WriterHarness h;
    test::loadComplete(h, test::writerFixtureDir() + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".json"));
    h.in.settings.LogoFlag = logo;
    ASSERT_TRUE(TextUebertragenEPUB(h.in).written) << h.ui.dialogTexts().join(QStringLiteral(" | ")).toStdString();
    expectValidBook(h.file(EpubDateiName));
    expectSoundDocuments(h.file(EpubDateiName));
}

// The fixture names, read when the test program starts.
std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(QW_TEST_SOURCE_DIR "/tests/writers/fixtures"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(EpubAcceptance, EpubFixture, testing::Combine(testing::ValuesIn(fixtureNames()), testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name + (std::get<1>(info.param) ? "_logo" : "");
                         });

TEST(EpubAcceptance, BookFixturesThroughTheCli) {
    for (const char* name : {"book-sections.json", "book-logo.json"}) {
        SCOPED_TRACE(name);
        QTemporaryDir out;
        const QString fixture = test::writerFixtureDir() + QLatin1Char('/') + QString::fromLatin1(name);
        const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                                {QStringLiteral("render"), fixture, out.path(), QStringLiteral("--epub")});
        ASSERT_TRUE(cli.ok()) << cli.err.toStdString();
        EXPECT_TRUE(cli.err.contains("message: eBook in Standardanwendung öffnen?"));
        const QString book = QDir(out.path()).filePath(EpubDateiName);
        expectValidBook(book);
        expectSoundDocuments(book);
    }
}

TEST(EpubAcceptance, AWordWithoutItsOutlineLeavesNoBook) {
    QTemporaryDir out;
    const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                            {QStringLiteral("render"), test::writerFixtureDir() + QStringLiteral("/special-text.json"),
                                             out.path(), QStringLiteral("--epub")});
    EXPECT_FALSE(cli.ok());
    EXPECT_TRUE(cli.err.contains("In SVGStenoListe fehlt der Schl")) << cli.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(out.path()).filePath(EpubDateiName)));
}
