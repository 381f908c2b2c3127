#include "StoreKit.h"

#include "store/CharacterDefinitions.h"
#include "store/Database.h"

using namespace qw;
using namespace qw::test;
using qw::store::Database;
using qw::store::Statement;

namespace {

QString keyMessage(const QString& key) {
    return QStringLiteral("Der Kürzel-Schlüssel [") + key + QStringLiteral("] konnte nicht in den Cache geladen werden!");
}

const NodeKuerzel* find(const CharacterDefinitionCache& cache, const QString& textteil, int system = 1) {
    const auto it = cache.constFind(characterKey(textteil, system));
    return it == cache.constEnd() ? nullptr : it->get();
}

FixtureSql definitionFixture() {
    FixtureSql f;
    f.data = looseKuerzelTable() +
             kuerzelInsert(QStringLiteral(".ein"), 1, {{QStringLiteral("Aeng"), QStringLiteral("'1.5'")},
                                                      {QStringLiteral("Kurve1"), QStringLiteral("'c 1 2 3 4 5 6'")},
                                                      {QStringLiteral("KRA"), QStringLiteral("'L'")}}) +
             kuerzelInsert(QStringLiteral(".ein"), 1, {{QStringLiteral("Aeng"), QStringLiteral("'2.5'")}}) +
             kuerzelInsert(QStringLiteral(".ein"), 2, {{QStringLiteral("Aeng"), QStringLiteral("'3.5'")}}) +
             kuerzelInsert(QStringLiteral("nullFloat"), 1, {{QStringLiteral("Aeng"), QStringLiteral("NULL")},
                                                           {QStringLiteral("Kurve2"), QStringLiteral("NULL")}}) +
             kuerzelInsert(QStringLiteral("nullHeight"), 1, {{QStringLiteral("HoeheInStufen"), QStringLiteral("NULL")}}) +
             kuerzelInsert(QStringLiteral("comma"), 1, {{QStringLiteral("Breite"), QStringLiteral("'1,5'")}}) +
             kuerzelInsert(QStringLiteral("maybe"), 1, {{QStringLiteral("XA"), QStringLiteral("'vielleicht'")}}) +
             kuerzelInsert(QStringLiteral("nullKRE"), 1, {{QStringLiteral("KRE"), QStringLiteral("NULL")}}) +
             QStringLiteral("INSERT INTO Kuerzel (Textteil, lfd_Nr_System, HoeheInStufen, ImmerAufGrundlinie, ImmerFett, "
                            "HoeheNachfolgerNormal, HoeheNachfolgerMehrstufig, XA, XE, KPA, KRA, KPE, KRE) "
                            "VALUES (NULL, 1, 1, 0, 0, 0, 0, 0, 0, 1, '', 1, '');") +
             kuerzelInsert(QStringLiteral("exponent"), 1, {{QStringLiteral("K0A"), QStringLiteral("1.0e-05")},
                                                          {QStringLiteral("Breite"), QStringLiteral("12.25")},
                                                          {QStringLiteral("XA"), QStringLiteral("-1")},
                                                          {QStringLiteral("XE"), QStringLiteral("'TRUE'")},
                                                          {QStringLiteral("ImmerFett"), QStringLiteral("1")},
                                                          {QStringLiteral("HoeheInStufen"), QStringLiteral("'7'")}}) +
             kuerzelInsert(QStringLiteral("Gross"), 1) + kuerzelInsert(QStringLiteral("gross"), 1);
    return f;
}

} // namespace

TEST(LocaleCharacterDefinitions, LoadsRowsByTheConversionRules) {
    StoreKit kit(definitionFixture());
    kit.startUp();
    const CharacterDefinitionCache& cache = kit.store->characterDefinitions();

    // Faulty rows and a duplicate key are reported by key, in table order, and skipped.
    EXPECT_EQ(kit.ui.dialogTexts(), (QStringList{keyMessage(QStringLiteral("X.ein__#1")),
                                                 keyMessage(QStringLiteral("XnullHeight__#1")),
                                                 keyMessage(QStringLiteral("Xcomma__#1")),
                                                 keyMessage(QStringLiteral("Xmaybe__#1")),
                                                 keyMessage(QStringLiteral("XnullKRE__#1")),
                                                 keyMessage(QStringLiteral("X__#1"))}));
    EXPECT_EQ(cache.size(), 6);

    const NodeKuerzel* first = find(cache, QStringLiteral(".ein"));
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->Aeng, 1.5f);  // the first row wins, whatever the locale
    EXPECT_EQ(first->Kurve1, QStringLiteral("c 1 2 3 4 5 6"));
    EXPECT_EQ(first->KRA, QStringLiteral("L"));
    const NodeKuerzel* second = find(cache, QStringLiteral(".ein"), 2);
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->Aeng, 3.5f);

    const NodeKuerzel* nulls = find(cache, QStringLiteral("nullFloat"));
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->Aeng, 0.0f);
    EXPECT_EQ(nulls->Kurve2, QString());

    const NodeKuerzel* e = find(cache, QStringLiteral("exponent"));
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->K0A, 1.0e-05f);
    EXPECT_FLOAT_EQ(e->Breite, 12.25f);
    EXPECT_TRUE(e->XA);
    EXPECT_TRUE(e->XE);
    EXPECT_TRUE(e->ImmerFett);
    EXPECT_FALSE(e->ImmerAufGrundlinie);
    EXPECT_EQ(e->HoeheInStufen, 7);

    // Keys are case-sensitive.
    EXPECT_TRUE(find(cache, QStringLiteral("Gross")));
    EXPECT_TRUE(find(cache, QStringLiteral("gross")));
    // The load went on after the faulty rows.
    EXPECT_TRUE(kit.hookCalled(QStringLiteral("WortketteBilden")));
}

TEST(CharacterDefinitions, EmptyTableLeavesTheCacheEmptyWithoutAMessage) {
    StoreKit kit;
    kit.startUp();
    EXPECT_TRUE(kit.store->characterDefinitions().isEmpty());
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

TEST(CharacterDefinitions, MissingColumnStopsTheLoad) {
    StoreKit kit(FixtureSql{QStringLiteral("ALTER TABLE Kuerzel DROP COLUMN AufhebK;") + kuerzelInsert(QStringLiteral("a")),
                            {}, {}});
    kit.startUp();
    ASSERT_EQ(kit.ui.dialogTexts().size(), 1);
    EXPECT_EQ(kit.ui.dialogTexts()[0],
              QStringLiteral("ZeichenDefinitionenLaden:\nDer Tabelle Kuerzel fehlen die Spalten: AufhebK"));
    EXPECT_TRUE(kit.store->characterDefinitions().isEmpty());
}

TEST(CharacterDefinitions, BundledSchemaHoldsEveryDefinitionColumn) {
    ASSERT_EQ(store::kuerzelColumnNames().size(), 67);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.db3"));
    ASSERT_TRUE(writeFixtureDatabase(path, bundledSchema(QStringLiteral("daten.sql")), QString()).ok());
    auto file = Database::open(path);
    ASSERT_TRUE(file.ok());
    Statement st = file.value()->prepare(QStringLiteral("SELECT name FROM pragma_table_info('Kuerzel')"));
    QStringList have;
    while (st.step()) have << st.text(0);
    for (const QString& c : store::kuerzelColumnNames()) {
        SCOPED_TRACE(c.toStdString());
        EXPECT_TRUE(have.contains(c));
    }
}

TEST(CharacterDefinitions, JointCountsOutsideTheEnginesRangeAreReportedOnceAndKept) {
    FixtureSql f;
    f.data = looseKuerzelTable() +
             kuerzelInsert(QStringLiteral("weit"), 1, {{QStringLiteral("KPA"), QStringLiteral("0")},
                                                      {QStringLiteral("KPE"), QStringLiteral("25")}}) +
             kuerzelInsert(QStringLiteral("gut"), 1, {{QStringLiteral("KPA"), QStringLiteral("20")}});
    StoreKit kit(f);
    kit.startUp();
    EXPECT_EQ(kit.ui.dialogTexts(),
              QStringList{QStringLiteral("Die Zeichendefinition [Xweit__#1] hat Anschlusspunkte außerhalb von 1 bis 20 "
                                         "(KPA 0, KPE 25); sie werden begrenzt.")});
    EXPECT_EQ(kit.store->characterDefinitions().size(), 2);
}
