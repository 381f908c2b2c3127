#include "DataValidator.h"
#include "common/Constants.h"
#include "store/Database.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qw;
using qw::store::Database;
using qw::store::Statement;

namespace {

// A copy of the bundled files, so tests never change the build's own.
class BundledFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName})
            ASSERT_TRUE(QFile::copy(QDir(test::seedDir()).filePath(name), dir.filePath(name))) << name.toStdString();
    }
    std::unique_ptr<Database> open(const QString& name) {
        auto db = Database::open(dir.filePath(name));
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        return std::move(db).value();
    }
    qint64 scalar(Database& db, const QString& sql) {
        Statement st = db.prepare(sql);
        EXPECT_TRUE(st.step()) << st.error().toStdString();
        return st.int64(0);
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(BundledFiles, HoldVersionsAndReferenceLists) {
    auto data = open(DataFileName);
    Statement v = data->prepare(QStringLiteral("SELECT DatenbankVersion FROM DbVersion"));
    ASSERT_TRUE(v.step());
    EXPECT_EQ(v.text(0), QStringLiteral("2025-01-28"));
    EXPECT_EQ(scalar(*data, QStringLiteral("SELECT count(*) FROM Sprachen WHERE Part1 <> ''")), 184);
    EXPECT_EQ(scalar(*data, QStringLiteral("SELECT count(*) FROM Sprachen WHERE ID IN ('deu', 'zxx')")), 2);
    EXPECT_GT(scalar(*data, QStringLiteral("SELECT count(*) FROM Sprachen")), 7000);
    EXPECT_EQ(scalar(*data, QStringLiteral("SELECT count(*) FROM Laender WHERE Alpha3 = 'DEU' AND Alpha2 = 'DE'")), 1);
    // The languages carry German names, as the countries do; a name without
    // a German one keeps the English.
    for (const auto& [id, name] : {std::pair{"deu", "Deutsch"}, std::pair{"eng", "Englisch"}, std::pair{"eus", "Baskisch"},
                                   std::pair{"zxx", "Kein sprachlicher Inhalt"}, std::pair{"cre", "Cree"}}) {
        Statement st = data->prepare(QStringLiteral("SELECT Ref_Name FROM Sprachen WHERE ID = ?1"));
        st.bind(1, QString::fromLatin1(id));
        ASSERT_TRUE(st.step()) << id;
        EXPECT_EQ(st.text(0), QString::fromUtf8(name)) << id;
    }
    EXPECT_GT(scalar(*data, QStringLiteral("SELECT count(*) FROM Regionen WHERE Land = 'DE'")), 10);
    EXPECT_EQ(scalar(*data, QStringLiteral("SELECT count(*) FROM StSystem WHERE lfd_Nr = 1 AND StenoSysKurz = 'DEK'")), 1);

    auto wb = open(MainDictionaryFileName);
    Statement w = wb->prepare(QStringLiteral("SELECT DatenbankVersion FROM WBVersion"));
    ASSERT_TRUE(w.step());
    EXPECT_EQ(w.text(0), QStringLiteral("2026-01-31"));
    auto cu = open(UserDictionaryFileName);
    Statement c = cu->prepare(QStringLiteral("SELECT DatenbankVersion FROM cuWBVersion"));
    ASSERT_TRUE(c.step());
    EXPECT_EQ(c.text(0), QStringLiteral("2024-03-27"));
}

TEST_F(BundledFiles, ValidatorAcceptsTheBuildAndRejectsBrokenCopies) {
    EXPECT_EQ(datagen::validateDataFiles(dir.path(), test::dataSourceDir()), QStringList());
    {
        auto wb = open(MainDictionaryFileName);
        ASSERT_TRUE(wb->exec(QStringLiteral("INSERT INTO WB (lfd_Nr, Wort, Neu, Laenge) "
                                                   "SELECT coalesce(max(lfd_Nr), 0) + 1, 'Hausboot', 1, 8 FROM WB")).ok());
    }
    {
        auto data = open(DataFileName);
        ASSERT_TRUE(data->exec(QStringLiteral("DELETE FROM Sprachen WHERE ID = 'zxx'")).ok());
    }
    const QStringList problems = datagen::validateDataFiles(dir.path(), test::dataSourceDir());
    EXPECT_EQ(problems.filter(QStringLiteral("WB.Neu")).size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems.filter(QStringLiteral("zxx")).size(), 1);
}

TEST_F(BundledFiles, ValidatorRejectsWrongTypesAndVersions) {
    {
        auto cu = open(UserDictionaryFileName);
        ASSERT_TRUE(cu->exec(QStringLiteral("UPDATE cuWBVersion SET DatenbankVersion = '2023-10-22'")).ok());
        ASSERT_TRUE(cu->exec(QStringLiteral("ALTER TABLE cuWB ADD COLUMN Extra INTEGER")).ok());
    }
    const QStringList problems = datagen::validateDataFiles(dir.path(), test::dataSourceDir());
    EXPECT_EQ(problems.filter(QStringLiteral("version 2023-10-22")).size(), 1) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems.filter(QStringLiteral("table cuWB has columns")).size(), 1);
}
