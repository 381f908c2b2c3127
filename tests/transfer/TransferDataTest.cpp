#include "ChoiceKit.h"

#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

// Languages come from the list the start-up load filled, templates through
// the store's connection, the key as a bound value.
TEST(StoreTransferData, LanguagesAndTemplates) {
    qw::transfer::test::FixtureStore f;
    StoreTransferData data(*f.store);
    EXPECT_TRUE(data.istSprache(QStringLiteral("deu")));
    EXPECT_TRUE(data.istSprache(QStringLiteral("zxx")));
    EXPECT_FALSE(data.istSprache(QStringLiteral("DEU")));
    EXPECT_FALSE(data.istSprache(QStringLiteral("fra")));
    EXPECT_FALSE(data.istSprache(QString()));
    auto row = data.vorlage(QStringLiteral("A4_1SeiteH"));
    ASSERT_TRUE(row.ok()) << row.error().toStdString();
    ASSERT_TRUE(row.value().has_value());
    EXPECT_EQ(row.value()->BoxBreite, 541);
    EXPECT_EQ(row.value()->BoxHoehe, 800);
    EXPECT_EQ(row.value()->Zeile1Y, 40);
    auto none = data.vorlage(QStringLiteral("A4_1SeiteH' OR '1'='1"));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().has_value());
    {
        auto db = f.store->connection();
        ASSERT_TRUE(db->exec(QStringLiteral("DROP TABLE Vorlagen")));
    }
    EXPECT_FALSE(data.vorlage(QStringLiteral("A4_1SeiteH")).ok());
}

// The developer command runs what exists of a transfer on the bundled data.
TEST(DeveloperRunCommand, RunsOnTheBundledData) {
    QProcess cli;
    cli.start(qw::test::programDir() + QStringLiteral("/quillwerk-cli"),
              {QStringLiteral("run"), qw::test::sourceDir() + QStringLiteral("/tests/transfer/data/steuerzeichen.qw"),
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
        cli.start(qw::test::programDir() + QStringLiteral("/quillwerk-cli"), args);
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 2);
    }
}

} // namespace
