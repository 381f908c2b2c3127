#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"
#include "transfer/SqlTransferData.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

TEST(SqlTransferData, LanguagesAndTemplates) {
    auto db = store::Database::openMemory();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_TRUE(db.value()->exec(QStringLiteral(
        "CREATE TABLE Sprachen (ID TEXT PRIMARY KEY, Ref_Name TEXT);"
        "INSERT INTO Sprachen VALUES ('deu', 'German'), ('zxx', 'No linguistic content');"
        "CREATE TABLE Vorlagen (Vorlage TEXT PRIMARY KEY, BoxBreite REAL, BoxHoehe REAL, Zeile1Y REAL);"
        "INSERT INTO Vorlagen VALUES ('A4_1SeiteH', 541, 800.5, 40.25);")));
    SqlTransferData data(*db.value());
    EXPECT_TRUE(data.istSprache(QStringLiteral("deu")));
    EXPECT_TRUE(data.istSprache(QStringLiteral("zxx")));
    EXPECT_FALSE(data.istSprache(QStringLiteral("DEU")));
    EXPECT_FALSE(data.istSprache(QString()));
    auto row = data.vorlage(QStringLiteral("A4_1SeiteH"));
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(row.value().has_value());
    EXPECT_EQ(row.value()->BoxBreite, 541);
    EXPECT_EQ(row.value()->BoxHoehe, 800.5);
    EXPECT_EQ(row.value()->Zeile1Y, 40.25);
    auto none = data.vorlage(QStringLiteral("A4_1SeiteH' OR '1'='1"));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    ASSERT_TRUE(db.value()->exec(QStringLiteral("DROP TABLE Vorlagen")));
    EXPECT_FALSE(data.vorlage(QStringLiteral("A4_1SeiteH")).ok());
}

// The developer command runs what exists of a transfer on the bundled data.
TEST(DeveloperRunCommand, RunsOnTheBundledData) {
    QProcess cli;
    cli.start(test::programDir() + QStringLiteral("/quillwerk-cli"),
              {QStringLiteral("run"), test::sourceDir() + QStringLiteral("/tests/transfer/data/steuerzeichen.qw"),
               QStringLiteral("--level"), QStringLiteral("2"), QStringLiteral("--pdf"), QStringLiteral("--mode"),
               QStringLiteral("skip")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_EQ(cli.exitCode(), 0) << out.toStdString() << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("Schritt 1: 0/15\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("paragraphs: 15, parts: 164"))) << out.toStdString();
}

TEST(DeveloperRunCommand, RefusesBadArguments) {
    for (const QStringList& args : {QStringList{QStringLiteral("run")},
                                    QStringList{QStringLiteral("run"), QStringLiteral("a.qw"), QStringLiteral("--mode"),
                                                QStringLiteral("ask")},
                                    QStringList{QStringLiteral("run"), QStringLiteral("a.qw"), QStringLiteral("--level"),
                                                QStringLiteral("4")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.start(test::programDir() + QStringLiteral("/quillwerk-cli"), args);
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 2);
    }
}

} // namespace
