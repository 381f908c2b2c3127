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

// One case per fixture, with and without the logo, so the checks run side by side.
class EpubFixture : public testing::TestWithParam<std::tuple<std::string, bool>> {};

// The result is asserted before the two checks because both read the finished file; without a book
// they would only complain about its absence. The dialog texts go into the failure message because
// the writer tells its errors through the user interface port, and they name the cause.
TEST_P(EpubFixture, IsAValidBook) {
    const auto& [name, logo] = GetParam();
    test::WriterHarness h;
    test::loadComplete(h, test::writerFixtureDir() + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".json"));
    h.doc.settings.LogoFlag = logo;
    ASSERT_TRUE(h.run(TextUebertragenEPUB).written) << h.ui.dialogTexts().join(QStringLiteral(" | ")).toStdString();
    test::expectValidBook(h.file(EpubDateiName));
    test::expectSoundDocuments(h.file(EpubDateiName));
}

// The fixture names, read when the test program starts.
std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    // The folder itself is the list of cases, so a new .json file is tested without a change here.
    // A missing folder throws, since this form of the iterator takes no error code.
    for (const auto& entry : std::filesystem::directory_iterator(QW_TEST_SOURCE_DIR "/tests/writers/fixtures"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // A directory iterator yields its entries in no set order; sorting gives the cases the same
    // order on each machine.
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(EpubAcceptance, EpubFixture, testing::Combine(testing::ValuesIn(fixtureNames()), testing::Bool()),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param);
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name and refuses duplicates, so book-sections with the logo becomes
                             // book_sections_logo. Fixture names must stay distinct after this
                             // replacement: a-b and a_b would clash. The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name + (std::get<1>(info.param) ? "_logo" : "");
                         });

TEST(EpubAcceptance, BookFixturesThroughTheCli) {
    for (const char* name : {"book-sections.json", "book-logo.json"}) {
        SCOPED_TRACE(name);
        QTemporaryDir out;
        const QString fixture = test::writerFixtureDir() + QLatin1Char('/') + QString::fromLatin1(name);
        const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                                QStringList{QStringLiteral("render"), fixture, out.path(), QStringLiteral("--epub")} + test::seedDataFile());
        ASSERT_TRUE(cli.ok()) << cli.err.toStdString();
        // Run from the command line, the question about opening the book appears as a message on
        // the error stream, and the run still succeeds.
        EXPECT_TRUE(cli.err.contains("message: eBook in Standardanwendung öffnen?"));
        const QString book = QDir(out.path()).filePath(EpubDateiName);
        test::expectValidBook(book);
        test::expectSoundDocuments(book);
    }
}

TEST(EpubAcceptance, AWordWithoutItsOutlineLeavesNoBook) {
    QTemporaryDir out;
    const test::ToolRun cli = test::runTool(QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
                                            QStringList{QStringLiteral("render"), test::writerFixtureDir() + QStringLiteral("/special-text.json"),
                                             out.path(), QStringLiteral("--epub")} + test::seedDataFile());
    EXPECT_FALSE(cli.ok());
    // The expected text ends before the umlaut of the message, so the match does not depend on how
    // that letter is encoded.
    EXPECT_TRUE(cli.err.contains("In SVGStenoListe fehlt der Schl")) << cli.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(out.path()).filePath(EpubDateiName)));
}

// A long text without headings is written in several section files, and
// the book stays valid.
TEST(EpubAcceptance, ALongTextIsAValidBookOfSeveralSections) {
    test::WriterHarness h;
    test::loadComplete(h, test::writerFixtureDir() + QStringLiteral("/basic.json"));
    const StenogrammZeile line = h.doc.absaetze.at(0).at(0);
    StenogrammAbsaetze text;
    for (int l = 0; l < 400; ++l) {
        StenogrammAbsatz para{line};
        // The copies lose their heading marks, which leaves the one set below, at index 300, as
        // the single target of the tables of contents.
        for (clsStenogrammWort& w : para[0]) w.Glied = false;
        text.push_back(para);
    }
    text[300][0][0].Glied = true;
    text[300][0][0].GliedText = QStringLiteral("Weiter hinten");
    text[300][0][0].GliedZahl = 0;
    h.doc.absaetze = text;
    h.doc.settings.EpubWaitMs = 0;
    h.in.globals.OutputEpub = 1;
    ASSERT_TRUE(h.run(TextUebertragenEPUB).written) << h.ui.dialogTexts().join(QStringLiteral(" | ")).toStdString();
    // The option -Z1 prints bare entry names, one to a line, so the path can be searched for as it
    // stands.
    const test::ToolRun list = test::runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), h.file(EpubDateiName)});
    EXPECT_TRUE(list.out.contains("OEBPS/sections/section2.xhtml")) << list.out.toStdString();
    test::expectValidBook(h.file(EpubDateiName));
    test::expectSoundDocuments(h.file(EpubDateiName));
}
