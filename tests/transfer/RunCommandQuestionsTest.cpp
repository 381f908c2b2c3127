// The developer CLI's run answers every question with nothing, remembered
// for the word: an ambiguous word is asked about once, however often the
// text holds it.

#include "common/Constants.h"
#include "store/Database.h"
#include "support/ExternalTools.h"
#include "support/FixtureDatabases.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;

// Seeds one word with two abbreviations, runs the real tool on a text that repeats it, then checks
// the printed report and the SVG it wrote.
TEST(RunCommand, AnAmbiguousWordIsAskedOnceForTheWholeText) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(test::copyBundledDatabases(folder, test::MainDictionary::HandWrittenOnly).ok());
    {
        // db lives only in this block, so the test's own handle is gone before the tool starts on
        // the same folder.
        auto db = store::Database::open(folder + UserDictionaryFileName);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        // Both abbreviation rows carry lfd_Nr_WB 901 with the same Sprache and Engine and differ
        // in Kuerzel, which gives Sitzung two candidates.
        const Status s = db.value()->exec(QStringLiteral(
            "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (901, 'Sitzung');"
            "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
            "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
            "(901, 901, 0, 1, -1, 0, 0, 's it', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' '),"
            "(902, 901, 0, 1, -1, 0, 0, 's it #.zu#ng', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F7', '2024-03-27 10:00:00', ' ');"));
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }
    const QString file = folder + QStringLiteral("text.txt");
    {
        // Leaving the block destroys f, which flushes and closes it; otherwise the tool could read
        // a short or empty text.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("und Sitzung ").repeated(40).toUtf8());
    }
    const test::ToolRun run = test::runTool(
        QDir(test::programDir()).filePath(QStringLiteral("quillwerk-cli")),
        {QStringLiteral("run"), file, QStringLiteral("--mode"), QStringLiteral("omit"), QStringLiteral("--svg"),
         QStringLiteral("--data"), folder, QStringLiteral("--out"), folder},
        120000);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString out = QString::fromUtf8(run.out);
    // The newline closes the number, so a count such as 20 does not match.
    EXPECT_TRUE(out.contains(QStringLiteral(", runs: 2\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("result: completed"))) << out.toStdString();
    // Every occurrence is drawn, all with one outline.
    QFile svg(folder + QStringLiteral("Stenografie_TextZuSVG.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(svg.readAll());
    const qsizetype title = content.indexOf(QStringLiteral("<title>Sitzung</title>"));
    ASSERT_GE(title, 0);
    // Searches backwards from the title to the symbol opened before it; 12 is the length of the
    // searched text including its opening quote, so symbol is where the id begins.
    const qsizetype symbol = content.lastIndexOf(QStringLiteral("<symbol id=\""), title) + 12;
    const QString id = content.mid(symbol, content.indexOf(QLatin1Char('"'), symbol) - symbol);
    // The closing quote keeps an id like w1 from also counting w12. The 40 matches the repeats
    // written to the text.
    EXPECT_EQ(content.count(QStringLiteral("xlink:href=\"#") + id + QLatin1Char('"')), 40);
}
