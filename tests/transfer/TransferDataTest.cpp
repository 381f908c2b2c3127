/*
 * Checks the language and template lookups of StandardStages against a fixture store, and the run
 * command by starting the command-line program with real arguments. The command tests write their
 * input to a temporary folder or use a text from the source tree, then judge a run by its exit
 * code, its output and the files it wrote. They first make sure that the program finished, because
 * the other results mean nothing without that. Runs meant to succeed work on the seed data, while
 * the questions are tested on small fixture databases.
 */
#include "ChoiceKit.h"

#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

// Languages come from the list the start-up load filled, templates through
// the store's connection, the key as a bound value.
TEST(StandardStages, LanguagesAndTemplates) {
    // The fixture store has to outlive data, which is built on a reference to it.
    qw::transfer::test::FixtureStore f;
    StandardStages data(*f.store);
    EXPECT_TRUE(data.istSprache(QStringLiteral("deu")));
    EXPECT_TRUE(data.istSprache(QStringLiteral("zxx")));
    // The lookup is case-sensitive, and an empty code is no language.
    EXPECT_FALSE(data.istSprache(QStringLiteral("DEU")));
    EXPECT_FALSE(data.istSprache(QStringLiteral("fra")));
    EXPECT_FALSE(data.istSprache(QString()));
    // A lookup has three outcomes, and callers must tell them apart: a row, no row with ok() still
    // true, and an error. The checks below go through them in this order.
    auto row = data.vorlage(QStringLiteral("A4_1SeiteH"));
    ASSERT_TRUE(row.ok()) << row.error().toStdString();
    ASSERT_TRUE(row.value().has_value());
    EXPECT_EQ(row.value()->BoxBreite, 541);
    EXPECT_EQ(row.value()->BoxHoehe, 800);
    EXPECT_EQ(row.value()->Zeile1Y, 40);
    // Pasted into the SQL text, this key would turn the condition true for each row and return a
    // template. As a bound value it is just a name that matches nothing, which is no error.
    auto none = data.vorlage(QStringLiteral("A4_1SeiteH' OR '1'='1"));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    {
        // The inner scope gives the connection back before vorlage asks the store again. With the
        // table gone, the same key that worked above must now report an error instead of an empty
        // result.
        auto db = f.store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE Vorlagen")));
    }
    EXPECT_FALSE(data.vorlage(QStringLiteral("A4_1SeiteH")).ok());
}

// The developer command runs a whole transfer on the bundled data.
TEST(DeveloperRunCommand, RunsOnTheBundledData) {
    // Receives the PDF and is removed with its contents at the end of the test.
    QTemporaryDir outDir;
    const qw::test::ToolRun cli = qw::test::runTool(
        qw::test::cliProgram(),
        QStringList{QStringLiteral("run"), qw::test::sourceDir() + QStringLiteral("/tests/transfer/data/steuerzeichen.qw"),
                    QStringLiteral("--level"), QStringLiteral("2"), QStringLiteral("--pdf"), QStringLiteral("--mode"),
                    QStringLiteral("skip"), QStringLiteral("--out"), outDir.path()} +
            qw::test::seedData());
    ASSERT_TRUE(cli.finished);
    const QString out = QString::fromUtf8(cli.out);
    // Both output streams go into the failure message, since the exit code alone would not say
    // which step failed.
    EXPECT_EQ(cli.exitCode, 0) << out.toStdString() << cli.err.toStdString();
    // The progress line has to be the very first output. Its total of 15 is the paragraph count
    // checked in the next line.
    EXPECT_TRUE(out.startsWith(QStringLiteral("Schritt 1: 0/15\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("paragraphs: 15, parts: 164"))) << out.toStdString();
}

// On fixture dictionaries the command answers every question with no
// abbreviation; an ambiguous word is asked whatever the mode. The fixture
// has no character definitions, so the last run ends when step 5 cannot
// build the first outline.
TEST(DeveloperRunCommand, AnswersQuestionsByItsMode) {
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/daten/");
    const Status s = qw::test::writeFixtureDatabases(folder, qw::transfer::test::choiceFixture());
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    const QString text = tmp.path() + QStringLiteral("/text.qw");
    {
        // The scope closes the file, so the text is fully written before the program opens it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four words and a line break in the first line plus two words in the second make the 7
        // parts expected below. The final line break adds neither a part nor a paragraph.
        f.write("Haus Xa Tag Yb\r\nZwei Hausboot\r\n");
    }
    struct Case {
        const char* mode;
        // The text and its parts are the same for each mode, so the number of runs is what tells
        // the modes apart here.
        int runs;
    };
    for (const Case c : {Case{"omit", 5}, Case{"skip", 2}, Case{"auto", 2}}) {
        SCOPED_TRACE(c.mode);
        const qw::test::ToolRun cli =
            qw::test::runTool(qw::test::programDir() + QStringLiteral("/quillwerk-cli"),
                              {QStringLiteral("run"), text, QStringLiteral("--data"), folder, QStringLiteral("--mode"),
                               QString::fromLatin1(c.mode)});
        ASSERT_TRUE(cli.finished);
        const QString out = QString::fromUtf8(cli.out);
        EXPECT_TRUE(out.contains(QStringLiteral("paragraphs: 2, parts: 7, runs: %1\n").arg(c.runs))) << out.toStdString();
        // The runs end in the error described above, so no exit code is checked. The step line
        // shows how far a run got, and the error text shows why it stopped.
        EXPECT_TRUE(out.contains(QStringLiteral("Schritt 5:"))) << out.toStdString();
        EXPECT_TRUE(QString::fromUtf8(cli.err).contains(QStringLiteral("gibt es nicht")));
    }
}

TEST(DeveloperRunCommand, RefusesBadArguments) {
    // The lists lack the text file, name an unknown mode and give a level out of range. Each must
    // end with exit code 2.
    for (const QStringList& args : {QStringList{QStringLiteral("run")},
                                    QStringList{QStringLiteral("run"), QStringLiteral("a.qw"), QStringLiteral("--mode"),
                                                QStringLiteral("ask")},
                                    QStringList{QStringLiteral("run"), QStringLiteral("a.qw"), QStringLiteral("--level"),
                                                QStringLiteral("4")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const qw::test::ToolRun cli = qw::test::runTool(qw::test::programDir() + QStringLiteral("/quillwerk-cli"), args, 30000);
        ASSERT_TRUE(cli.finished);
        EXPECT_EQ(cli.exitCode, 2);
    }
}

// HTML and EPUB in one call are written as by their two buttons, one run
// after the other: the page keeps the page break of a paragraph that starts
// a section, which the book's layout leaves out.
TEST(DeveloperRunCommand, HtmlAndEpubAreWrittenAsByTheirOwnButtons) {
    QTemporaryDir tmp;
    const QString text = tmp.filePath(QStringLiteral("abschnitt.qw"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second paragraph makes the difference: it starts a section, so a page built from the
        // book's layout would lack the page break and differ in its bytes.
        f.write("Haus\r\n&&x &&ns Haus Baum\r\nBaum\r\n");
    }
    // Uses EXPECT because the fatal ASSERT macros need a function that returns void, and this
    // lambda returns the program's output.
    auto run = [&](const QString& out, const QStringList& formats) {
        const qw::test::ToolRun cli = qw::test::runTool(
            qw::test::cliProgram(),
            QStringList{QStringLiteral("run"), text, QStringLiteral("--mode"), QStringLiteral("auto"), QStringLiteral("--out"), out} +
                formats + qw::test::seedData());
        EXPECT_TRUE(cli.finished);
        EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();
        return QString::fromUtf8(cli.out);
    };
    const QString alone = tmp.filePath(QStringLiteral("html"));
    const QString both = tmp.filePath(QStringLiteral("beide"));
    // The page written on its own is the reference. The combined call goes to another folder, so
    // it cannot overwrite it.
    run(alone, {QStringLiteral("--html")});
    const QString log = run(both, {QStringLiteral("--html"), QStringLiteral("--epub")});
    // One run for each of the two formats; a single shared run would give both files the same
    // layout.
    EXPECT_TRUE(log.contains(QStringLiteral("runs: 2\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + QDir(both).filePath(QStringLiteral("Stenografie_HTM.htm"))));
    EXPECT_TRUE(log.contains(QStringLiteral("wrote ") + QDir(both).filePath(QStringLiteral("Stenografie_EPUB.epub"))));
    // A file that cannot be opened gives an empty array, the same as an empty file.
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray page = bytes(QDir(alone).filePath(QStringLiteral("Stenografie_HTM.htm")));
    // Without this check two missing pages would compare as equal and the test would pass.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(bytes(QDir(both).filePath(QStringLiteral("Stenografie_HTM.htm"))), page);
}

// A reflowing and a paged format in one call are refused before anything is
// read or written: the paged files would be drawn from one line per paragraph.
TEST(DeveloperRunCommand, RefusesReflowingWithPagedFormats) {
    QTemporaryDir outDir;
    const QString text = qw::test::sourceDir() + QStringLiteral("/tests/transfer/data/beispiel.qw");
    struct Pair {
        const char* first;
        const char* second;
    };
    // The four pairs cover both reflowing formats with both paged ones. The last names the paged
    // format first, so the refusal must not depend on the order of the options.
    for (const Pair p : {Pair{"--html", "--svg"}, Pair{"--html", "--pdf"}, Pair{"--epub", "--svg"},
                         Pair{"--pdf", "--epub"}}) {
        SCOPED_TRACE(std::string(p.first) + " " + p.second);
        const qw::test::ToolRun cli =
            qw::test::runTool(qw::test::programDir() + QStringLiteral("/quillwerk-cli"),
                              {QStringLiteral("run"), text, QString::fromLatin1(p.first), QString::fromLatin1(p.second),
                               QStringLiteral("--out"), outDir.path()},
                              30000);
        ASSERT_TRUE(cli.finished);
        EXPECT_EQ(cli.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(cli.err)
                        .contains(QStringLiteral("--html and --epub cannot be combined with --svg or --pdf")));
        // The folder is shared by the four runs, so a file left by one of them would also fail the
        // rows after it.
        EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files), QStringList());
    }
}

} // namespace
