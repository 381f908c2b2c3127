#include "store/TemplateQueries.h"

#include "store/Database.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(TemplateQueries, PageTemplateByBoundKey) {
    auto db = store::Database::openMemory();
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db.value()->exec(QStringLiteral(
        "CREATE TABLE Vorlagen (Vorlage TEXT PRIMARY KEY, Prolog TEXT, Breite REAL, Hoehe REAL, BoxBreite REAL, "
        "BoxHoehe REAL, Zeile1Y REAL, Stil_Zeichen TEXT, Stil_Linie_durchgehend TEXT, Stil_Linie_gestrichelt TEXT);"
        "INSERT INTO Vorlagen VALUES ('A4_1SeiteH', '<svg', 731, 1052, 731, 1052, 20, NULL, NULL, NULL);")).ok());
    auto found = store::readPageTemplate(*db.value(), QStringLiteral("A4_1SeiteH"));
    ASSERT_TRUE(found.ok() && found.value());
    EXPECT_EQ(found.value()->BoxHoehe, 1052);
    EXPECT_EQ(found.value()->Stil_Zeichen, QString());
    // The key is a value, never part of the statement.
    auto missing = store::readPageTemplate(*db.value(), QStringLiteral("x' OR '1'='1"));
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value().has_value());
}

// The other template reads: the preview keeps the stored numbers and takes
// the last row of a key, the text box the first; the prolog is empty for a
// missing row and for a file without the table.
TEST(TemplateQueries, PreviewBoxAndPrologReads) {
    auto db = store::Database::openMemory();
    ASSERT_TRUE(db.ok());
    auto prolog = store::readTemplateProlog(*db.value(), QStringLiteral("TextZuSVG"));
    ASSERT_TRUE(prolog.ok()) << prolog.error().toStdString();
    EXPECT_EQ(prolog.value(), QString());
    ASSERT_TRUE(db.value()->exec(QStringLiteral(
        "CREATE TABLE Vorlagen (Vorlage TEXT, Prolog TEXT, Breite REAL, Hoehe REAL, BoxBreite REAL, "
        "BoxHoehe REAL, Zeile1Y REAL, Stil_Zeichen TEXT, Stil_Linie_durchgehend TEXT, Stil_Linie_gestrichelt TEXT);"
        "INSERT INTO Vorlagen VALUES ('Uebungstext', '<svg a', 200.5, 100, 190.25, 90, 47.75, 's', 'd', 'g');"
        "INSERT INTO Vorlagen VALUES ('Uebungstext', '<svg b', 300, 100, 290, 90, 12.5, 's', 'd', 'g');"
        "INSERT INTO Vorlagen VALUES ('TextZuSVG', '<svg t', 0, 0, 0, 0, 0, NULL, NULL, NULL);")).ok());

    auto preview = store::readPreviewTemplate(*db.value(), QStringLiteral("Uebungstext"));
    ASSERT_TRUE(preview.ok() && preview.value());
    EXPECT_EQ(preview.value()->Prolog, QStringLiteral("<svg b"));
    EXPECT_EQ(preview.value()->Zeile1Y, 12.5);
    EXPECT_EQ(store::readPreviewTemplate(*db.value(), QStringLiteral("A4")).value(), std::nullopt);

    auto box = store::readTemplateBox(*db.value(), QStringLiteral("Uebungstext"));
    ASSERT_TRUE(box.ok() && box.value());
    EXPECT_EQ(box.value()->BoxBreite, 190.25);
    EXPECT_EQ(box.value()->Zeile1Y, 47.75);

    const struct {
        const char* key;
        const char* prolog;
    } cases[] = {{"TextZuSVG", "<svg t"}, {"A4", ""}, {"x' OR '1'='1", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto p = store::readTemplateProlog(*db.value(), QString::fromUtf8(c.key));
        ASSERT_TRUE(p.ok()) << p.error().toStdString();
        EXPECT_EQ(p.value(), QString::fromUtf8(c.prolog));
    }
}
