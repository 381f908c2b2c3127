#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace qw;

namespace {

QProcess* runCli(const QStringList& args) {
    auto* cli = new QProcess;
    cli->start(test::programDir() + QStringLiteral("/quillwerk-cli"), args);
    cli->waitForFinished(60000);
    return cli;
}

} // namespace

// The code the automatic outlines would use and where it comes from.
TEST(ProposeCommand, NamesTheSourceOfEachCode) {
    std::unique_ptr<QProcess> cli(runCli({QStringLiteral("propose"), QStringLiteral("Haus"), QStringLiteral("Tischlerei"),
                                          QStringLiteral("Mathematikprofessor"), QStringLiteral("3D")}));
    ASSERT_EQ(cli->exitCode(), 0) << cli->readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(cli->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("Haus\th aus\tmain dictionary, hand-written"));
    EXPECT_EQ(lines[1], QStringLiteral("Tischlerei\tt isch l er .ei\tmain dictionary, generated"));
    EXPECT_EQ(lines[2], QStringLiteral("Mathematikprofessor\tm at em at ik pr of ess or\trules"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("3D\t"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("\tproposal"))) << lines[3].toStdString();
}

TEST(ProposeCommand, DrawsTheCodesAndRefusesBadArguments) {
    QTemporaryDir dir;
    const QString svg = dir.filePath(QStringLiteral("p.svg"));
    std::unique_ptr<QProcess> cli(runCli({QStringLiteral("propose"), QStringLiteral("Kaffeetasse"), QStringLiteral("--svg"), svg}));
    EXPECT_EQ(cli->exitCode(), 0) << cli->readAllStandardError().toStdString();
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("<path class=\"o\" d=\"m")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Kaffeetasse"));
    for (const QStringList& args : {QStringList{QStringLiteral("propose")}, QStringList{QStringLiteral("propose"), QStringLiteral("--svg")},
                                    QStringList{QStringLiteral("propose"), QStringLiteral("a"), QStringLiteral("--bogus")}}) {
        std::unique_ptr<QProcess> bad(runCli(args));
        EXPECT_EQ(bad->exitCode(), 2) << args.join(QLatin1Char(' ')).toStdString();
    }
}
