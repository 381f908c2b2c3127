#include "engine/CharacterData.h"

#include "common/Files.h"
#include "store/Database.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace qw;
using namespace qw::engine;

TEST(CharacterData, FieldsAreTheColumnsOfTheDefinitionTable) {
    const auto& fields = definitionFields();
    EXPECT_EQ(fields.size(), 67u);
    QSet<QString> names;
    for (const auto& f : fields) names.insert(QLatin1String(f.name));
    EXPECT_EQ(names.size(), 67);
    EXPECT_TRUE(names.contains(QStringLiteral("K_2E")));
    EXPECT_TRUE(names.contains(QStringLiteral("AufhebK")));
}

TEST(CharacterData, ReportsWhatTheBuilderWouldHaveToCorrect) {
    NodeKuerzel ok;
    ok.KPA = ok.KPE = 1;
    ok.Kurve1 = QStringLiteral("0,0 1,1 2,2");
    EXPECT_TRUE(definitionProblems(ok).isEmpty());
    ok.Kurve1 = QStringLiteral("<skip>");
    EXPECT_TRUE(definitionProblems(ok).isEmpty());

    NodeKuerzel bad = ok;
    bad.KPA = 0;
    bad.KPE = 21;
    bad.Kurve1 = QStringLiteral("0,0 1,1");
    bad.FettKurve = QStringLiteral("0,0 1,x 2,2");
    const QStringList p = definitionProblems(bad);
    ASSERT_EQ(p.size(), 4) << p.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(p[0].startsWith(QStringLiteral("KPA 0")));
    EXPECT_TRUE(p[1].startsWith(QStringLiteral("KPE 21")));
    EXPECT_TRUE(p[2].startsWith(QStringLiteral("Kurve1:")));
    EXPECT_TRUE(p[3].startsWith(QStringLiteral("FettKurve:")));

    for (const auto& [name, def] : test::fixtureDefinitions()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(definitionProblems(def).isEmpty()) << definitionProblems(def).join(QLatin1Char('/')).toStdString();
    }
}

TEST(CharacterData, InkExtentAndStepMarginsOfStrokes) {
    // A straight slanted downstroke from (3.5867, -9.5) to (0.5, 0).
    const std::vector<StrokeSpec> t{{3.5867f, -9.5f, QStringLiteral("-1.0289,3.1667 -2.0578,6.3333 -3.0867,9.5")}};
    auto box = inkExtent(t);
    ASSERT_TRUE(box.ok());
    EXPECT_NEAR(box->minX, 0.5f, 1e-4);
    EXPECT_NEAR(box->maxX, 3.5867f, 1e-4);
    EXPECT_NEAR(box->minY, -9.5f, 1e-4);
    EXPECT_NEAR(box->maxY, 0, 1e-4);

    auto m = stepMargins(t, 4.0867f);
    ASSERT_TRUE(m.ok());
    auto at = [](const std::array<float, 17>& a, int step) { return a[size_t(step + 6)]; };
    // Step 0 takes the ink from y -2.375 to 2.375, step 1 from -7.125 to -2.375, ...
    EXPECT_NEAR(at(m->A, 0), 0.5f, 1e-3);
    EXPECT_NEAR(at(m->E, 0), 4.0867f - (0.5f + 0.771675f), 1e-3);
    EXPECT_NEAR(at(m->A, 1), 0.5f + 0.771675f, 1e-3);
    EXPECT_NEAR(at(m->A, 2), 0.5f + 3 * 0.771675f, 1e-3);
    EXPECT_NEAR(at(m->E, 2), 0.5f, 1e-3);
    EXPECT_EQ(at(m->A, 3), 0);
    EXPECT_EQ(at(m->A, -1), 0);

    NodeKuerzel d;
    setDefinitionMargins(d, m.value());
    EXPECT_EQ(d.K0A, at(m->A, 0));
    EXPECT_EQ(d.K2E, at(m->E, 2));
    EXPECT_EQ(d.K_1A, 0);

    EXPECT_FALSE(stepMargins({{0, 0, QStringLiteral("1,1 2,2")}}, 3).ok());
    auto none = inkExtent({});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty);
}

TEST(CharacterData, WritesPathTexts) {
    EXPECT_EQ(writePathText({{1.0f / 3, -0.5f}, {2, 0}, {-0.00001f, 1.23456f}}),
              QStringLiteral("0.3333,-0.5 2,0 0,1.2346"));
    EXPECT_EQ(writePathText({{0.125f, 0}}, 2), QStringLiteral("0.13,0"));
}

TEST(CharacterData, FixtureRowsGoThroughTheDefinitionTable) {
    auto db = store::Database::openMemory();
    ASSERT_TRUE(db.ok());
    auto schema = files::readAll(test::dataSourceDir() + QStringLiteral("/schema/daten.sql"));
    ASSERT_TRUE(schema.ok());
    ASSERT_TRUE(db.value()->exec(QString::fromUtf8(schema.value())).ok());
    ASSERT_TRUE(test::writeKuerzelRows(*db.value(), test::fixtureDefinitions()).ok());
    store::Statement st = db.value()->prepare(
        QStringLiteral("SELECT Breite, KRE, ImmerAufGrundlinie, Kurve1 FROM Kuerzel WHERE Textteil = '&t'"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text("Breite"), QStringLiteral("3"));
    EXPECT_EQ(st.text("KRE"), QStringLiteral("R"));
    EXPECT_EQ(st.int64("ImmerAufGrundlinie"), -1);
    EXPECT_EQ(st.text("Kurve1"), QStringLiteral("0.6667,-0.2 1.3333,-0.4 2,-0.6"));
}
