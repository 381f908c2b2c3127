/*
 * Runs the developer CLI's propose command as a child process and judges it by exit code, printed
 * rows and the SVG file it draws. The runs that should succeed go through one helper that appends
 * the seed data arguments, so the expected codes depend on that dictionary. The refused argument
 * lists are run without it.
 */
#include "support/ExternalTools.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qw;

namespace {

test::ToolRun runCli(const QStringList& args) {
    return test::runTool(test::cliProgram(), args + test::seedData());
}

} // namespace

// The code the automatic outlines would use and where it comes from.
TEST(ProposeCommand, NamesTheSourceOfEachCode) {
    const test::ToolRun cli = runCli({QStringLiteral("propose"), QStringLiteral("Haus"), QStringLiteral("Tischlerei"),
                                      QStringLiteral("Mathematikprofessor"), QStringLiteral("3D")});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    const QStringList lines = QString::fromUtf8(cli.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The row count is asserted before any indexing, since lines[3] would otherwise read past the
    // end of a shorter list.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Haus\th aus\tmain dictionary, hand-written"));
    EXPECT_EQ(lines[1], QStringLiteral("Tischlerei\tt isch l er .ei\tmain dictionary, generated"));
    EXPECT_EQ(lines[2], QStringLiteral("Mathematikprofessor\tm at em at ik pr of ess or\trules"));
    // Just the two ends of this row are pinned, so the proposed code between the tabs may change
    // without failing the test.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("3D\t"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("\tproposal"))) << lines[3].toStdString();
}

TEST(ProposeCommand, DrawsTheCodesAndRefusesBadArguments) {
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("p.svg"));
    const test::ToolRun cli = runCli({QStringLiteral("propose"), QStringLiteral("Kaffeetasse"), QStringLiteral("--svg"), svg});
    EXPECT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<path class=\"o\" d=\"m")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Kaffeetasse"));
    // Three bad calls must end with code 2: no word at all, --svg without its file name, and an
    // unknown option after a valid word.
    for (const QStringList& args : {QStringList{QStringLiteral("propose")}, QStringList{QStringLiteral("propose"), QStringLiteral("--svg")},
                                    QStringList{QStringLiteral("propose"), QStringLiteral("a"), QStringLiteral("--bogus")}}) {
        EXPECT_EQ(test::runTool(test::cliProgram(), args).exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
    }
}
