#include "DataBuilder.h"
#include "PrecomputedOutlines.h"

#include "common/Constants.h"
#include "engine/OutlineBuilder.h"
#include "engine/PrecomputedOutline.h"
#include "store/Database.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace qw;
using qw::store::Database;
using qw::store::Statement;

namespace {

// A data file and a main dictionary built from the schemas, with the
// fixture character set and a few abbreviation rows.
class DictionaryWithOutlines : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        dataFile = dir.filePath(DataFileName);
        wbFile = dir.filePath(MainDictionaryFileName);
        make(dataFile, QStringLiteral("daten.sql"));
        make(wbFile, QStringLiteral("wb.sql"));
    }
    void make(const QString& path, const QString& schema) {
        auto db = Database::open(path, Database::Mode::ReadWriteCreate);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(datagen::applySchema(*db.value(), QDir(test::dataSourceDir()).filePath(QStringLiteral("schema/") + schema)).ok());
    }
    void addCharacters() {
        auto db = Database::open(dataFile);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(test::writeKuerzelRows(*db.value(), test::fixtureDefinitions()).ok());
    }
    void addRows(const std::vector<std::pair<int, QString>>& rows, int system = 1) {
        auto db = Database::open(wbFile);
        ASSERT_TRUE(db.ok());
        Statement st = db.value()->prepare(
            QStringLiteral("INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_System, Kuerzel) VALUES (?1, 1, ?2, ?3)"));
        for (const auto& [n, code] : rows) {
            st.reset();
            st.bind(1, n).bind(2, system).bind(3, code);
            ASSERT_TRUE(st.run()) << st.error().toStdString();
        }
    }
    std::vector<std::pair<qint64, QString>> entries() {
        auto db = Database::open(dataFile);
        std::vector<std::pair<qint64, QString>> out;
        Statement st = db.value()->prepare(QStringLiteral("SELECT lfd_Nr_Kuerzel, Inhalt FROM WBInhalt ORDER BY 1"));
        while (st.step()) out.emplace_back(st.int64(0), st.text(1));
        return out;
    }
    QStringList check() {
        auto db = Database::open(dataFile, Database::Mode::ReadOnly);
        return datagen::checkPrecomputedOutlines(*db.value());
    }
    QTemporaryDir dir;
    QString dataFile, wbFile;
};

} // namespace

TEST_F(DictionaryWithOutlines, EveryRowGetsItsEntry) {
    addCharacters();
    addRows({{3, QStringLiteral("t ed")}, {9, QStringLiteral("t ed#t at=d rund")}, {12, QStringLiteral("aber")}});
    addRows({{20, QStringLiteral("t")}}, 2);  // another system: not drawn
    int filled = -1;
    const Status s = datagen::fillPrecomputedOutlines(dataFile, wbFile, &filled);
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(filled, 3);
    const auto rows = entries();
    ASSERT_EQ(rows.size(), 3u);
    const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    engine::OutlineBuilder builder(cache, nullptr);
    EXPECT_EQ(rows[0].first, 3);
    EXPECT_EQ(rows[0].second, engine::precomputedEntry(builder, QStringLiteral("t ed")).value());
    EXPECT_EQ(rows[1].second.split(QLatin1Char('$')).size(), 4 + 16);
    EXPECT_TRUE(check().isEmpty()) << check().join(QLatin1Char('\n')).toStdString();

    // Filling again replaces the entries.
    ASSERT_TRUE(datagen::fillPrecomputedOutlines(dataFile, wbFile, &filled).ok());
    EXPECT_EQ(entries().size(), 3u);
}

TEST_F(DictionaryWithOutlines, NothingWithoutCharactersOrRows) {
    addRows({{1, QStringLiteral("t")}});
    int filled = -1;
    ASSERT_TRUE(datagen::fillPrecomputedOutlines(dataFile, wbFile, &filled).ok());
    EXPECT_EQ(filled, 0);
    addCharacters();
    auto db = Database::open(wbFile);
    ASSERT_TRUE(db.value()->exec(QStringLiteral("DELETE FROM WBKuerzel")).ok());
    ASSERT_TRUE(datagen::fillPrecomputedOutlines(dataFile, wbFile, &filled).ok());
    EXPECT_EQ(filled, 0);
    EXPECT_TRUE(entries().empty());
}

TEST_F(DictionaryWithOutlines, ACodeThatCannotBeDrawnFailsTheBuildByName) {
    addCharacters();
    addRows({{1, QStringLiteral("t")}, {2, QStringLiteral("t xyz")}});
    const Status s = datagen::fillPrecomputedOutlines(dataFile, wbFile);
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().startsWith(QStringLiteral("WBKuerzel 2 [t xyz]: Das Kürzel [xyz] gibt es nicht."))) << s.error().toStdString();
    EXPECT_TRUE(entries().empty());
}

TEST_F(DictionaryWithOutlines, TheCheckNamesBrokenEntries) {
    auto db = Database::open(dataFile);
    ASSERT_TRUE(db.value()
                    ->exec(QStringLiteral("INSERT INTO WBInhalt VALUES (1, 'm 1,2 c 0,0 0,0 1,1$1 J 1 j .8 w 1.0 g$1$K0A:1');"
                                          "INSERT INTO WBInhalt VALUES (2, 'm 1,2 c$pdf');"
                                          "INSERT INTO WBInhalt VALUES (3, 'm 1,x c$pdf$1$');"
                                          "INSERT INTO WBInhalt VALUES (4, 'm 1,2 c$pdf$1$$a$b$1');"))
                    .ok());
    const QStringList problems = check();
    ASSERT_EQ(problems.size(), 3) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("WBInhalt 2: WbCacheZuKurve:")));
    EXPECT_TRUE(problems[1].startsWith(QStringLiteral("WBInhalt 3: ")));
    EXPECT_TRUE(problems[2].startsWith(QStringLiteral("WBInhalt 4: Worttrennung_aus_Cache_fuer_Zeilenende:")));
}

TEST_F(DictionaryWithOutlines, UnconvertibleCharacterRowsAreNamed) {
    addCharacters();
    auto db = Database::open(dataFile);
    ASSERT_TRUE(db.value()->exec(QStringLiteral("UPDATE Kuerzel SET Breite = '1,5' WHERE Textteil = 't'")).ok());
    QStringList problems;
    const CharacterDefinitionCache cache = datagen::readCharacterDefinitions(*db.value(), problems);
    EXPECT_EQ(problems, QStringList{QStringLiteral("Kuerzel Xt__#1: Breite '1,5'")});
    EXPECT_FALSE(cache.contains(QStringLiteral("Xt__#1")));
    EXPECT_TRUE(cache.contains(QStringLiteral("Xd__#1")));
}
