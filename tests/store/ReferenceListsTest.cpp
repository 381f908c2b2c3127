/*
 * Checks how the reference lists are filled from small databases: replacement rules, languages,
 * countries, writing systems and word combinations. A test describes its rows as SQL in a
 * FixtureSql, hands them to a StoreKit, opens the store and calls the filler. Results are read
 * from store.lists, from the settings, which a filler may correct, and from the boxes the kit
 * records. Settings must therefore be set before the filler runs, and the language and country
 * cases each get a fresh kit.
 */
#include "StoreKit.h"

using namespace qw;
using namespace qw::test;
using qw::store::DataStore;
using qw::store::parseReplacementRules;

namespace {

// Turns a line feed inside a quoted SQL literal into CR LF by closing the literal, joining
// char(13,10) and opening the next one: 'a\nb' becomes 'a' || char(13,10) || 'b'. A line feed
// outside the quotes would break the statement, so the SQL around the literal has to stay on one
// line.
QString crlf(const QString& s) {
    QString t = s;
    t.replace(QLatin1String("\n"), QLatin1String("' || char(13,10) || '"));
    return t;
}

// The padded ' fr ' must still count as a main code. gsw and zxx both have an empty Part1, yet
// only zxx is expected in the main list. The UPDATE has no WHERE, so it relies on a row already in
// StSystem and must run before the INSERT, or it would rename Stolze too.
FixtureSql languageFixture() {
    FixtureSql f;
    f.data = QStringLiteral(
        "INSERT INTO Sprachen (ID, Part1, Ref_Name) VALUES ('deu', 'de', 'German'), ('eng', 'en', 'English'), "
        "('fra', ' fr ', 'French'), ('gsw', '', 'Swiss German'), ('zxx', '', 'No linguistic content');"
        "INSERT INTO Laender (Alpha3, Alpha2, Land) VALUES ('DEU', 'DE', 'Deutschland'), ('AUT', 'AT', 'Österreich'), "
        "('CHE', 'CH', 'Schweiz');"
        "UPDATE StSystem SET StenoSysKurz = 'dek'; INSERT INTO StSystem VALUES (2, 'Stolze');");
    return f;
}

} // namespace

TEST(ReferenceLists, ReplacementRulesFromTemplateLines) {
    struct Case {
        const char* name;
        QString prolog;
        QList<TErsetzung> rules;
    };
    // A line is split at its first bar only, so "x|y|z" gives "x" and "y|z". A line without a bar
    // fills the second part and leaves the first empty. Keys count the rules, not the lines: in
    // the case with empty lines, "a|" gets 0 and "|b" gets 1.
    const Case cases[] = {
        {"CR LF lines with a last line end", QStringLiteral("a|b\r\nx|y|z\r\nnurZu\r\n"),
         {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x"), QStringLiteral("y|z")},
          {QString(), QStringLiteral("nurZu")}}},
        {"last line without a line end", QStringLiteral("a|b\r\nc|d"),
         {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}}},
        {"bare LF line ends give one rule per line", QStringLiteral("a|b\nc|d\n"),
         {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}}},
        {"empty lines are skipped", QStringLiteral("\r\n\r\na|\r\n\r\n|b"),
         {{QStringLiteral("a"), QString()}, {QString(), QStringLiteral("b")}}},
        {"empty template", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplacementRules rules = parseReplacementRules(c.prolog);
        // Builds the expected keys 0 to n-1, so a gap left by a skipped line fails here even when
        // the rules themselves are right.
        EXPECT_EQ(rules.keys(), [&] {
            QList<int> k;
            for (int i = 0; i < c.rules.size(); ++i) k << i;
            return k;
        }());
        EXPECT_EQ(rules.values(), c.rules);
    }
}

TEST(ReferenceLists, ReplacementTableFromItsTemplateRow) {
    FixtureSql f;
    f.data = crlf(QStringLiteral("INSERT INTO Vorlagen (Vorlage, Prolog) VALUES ('Tabelle_001', 'a|b\n\nx|y|z\n');"));
    StoreKit kit(f);
    DataStore& store = kit.open();
    ReplacementRules table;
    table.insert(0, TErsetzung{QStringLiteral("alt"), QStringLiteral("alt")});
    store.referenceLists().ErsetzungsListeFuellen(table, QStringLiteral("Tabelle_001"));
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(1), (TErsetzung{QStringLiteral("x"), QStringLiteral("y|z")}));
    store.referenceLists().ErsetzungsListeFuellen(table, QStringLiteral("Tabelle_002"));  // no such row: the table is emptied
    EXPECT_TRUE(table.isEmpty());
    // The quotes have to arrive as part of the name. Spliced into the SQL text, the condition
    // would hold for every row and the rules of Tabelle_001 would come back.
    store.referenceLists().ErsetzungsListeFuellen(table, QStringLiteral("x' OR '1'='1"));
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
}

TEST(ReferenceLists, LanguagePresetsAndIndexes) {
    struct Case {
        const char* name;
        QString sprache1, sprache2, alle;
        QString want1, want2;
        // An index of -1 means the preset is valid but not in the list on show. The gsw case with
        // "H" expects this: the setting and the box text stay "gsw", because a preset is replaced
        // by deu only when no language has that code.
        int index1, index2;  // in the list the boxes show
        int items;
    };
    // Main list: deu, eng, fra, zxx; full list: deu, eng, fra, gsw, zxx.
    const Case cases[] = {
        {"known presets, main languages", QStringLiteral("eng"), QStringLiteral("fra"), QStringLiteral("H"),
         QStringLiteral("eng"), QStringLiteral("fra"), 1, 2, 4},
        {"an unknown preset becomes deu", QStringLiteral("xyz"), QStringLiteral("eng"), QStringLiteral("H"),
         QStringLiteral("deu"), QStringLiteral("eng"), 0, 1, 4},
        {"zxx has a place in the main list", QStringLiteral("zxx"), QStringLiteral("deu"), QStringLiteral("h"),
         QStringLiteral("zxx"), QStringLiteral("deu"), 3, 0, 4},
        {"all languages", QStringLiteral("gsw"), QStringLiteral("zxx"), QStringLiteral("a"), QStringLiteral("gsw"),
         QStringLiteral("zxx"), 3, 4, 5},
        {"a language without main code is not in the main list", QStringLiteral("gsw"), QStringLiteral("deu"),
         QStringLiteral("H"), QStringLiteral("gsw"), QStringLiteral("deu"), -1, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreKit kit(languageFixture());
        kit.settings.EinstSprache1 = c.sprache1;
        kit.settings.EinstSprache2 = c.sprache2;
        kit.settings.EinstSprachenAlle = c.alle;
        kit.open().referenceLists().SprachListenFuellen(true);
        EXPECT_EQ(kit.settings.EinstSprache1, c.want1);
        EXPECT_EQ(kit.settings.EinstSprache2, c.want2);
        EXPECT_EQ(kit.languageBoxes.items.size(), c.items);
        EXPECT_EQ(kit.languageBoxes.index1, c.index1);
        EXPECT_EQ(kit.languageBoxes.index2, c.index2);
        EXPECT_EQ(kit.languageBoxes.text1, c.want1);
        // The dictionary holds all five languages whichever list the boxes show.
        EXPECT_EQ(kit.store->lists.LanguageDictionary.size(), 5);
    }
    StoreKit kit(languageFixture());
    DataStore& store = kit.open();
    store.referenceLists().SprachListenFuellen(true);
    EXPECT_EQ(store.lists.HauptsprachenListe,
              (QStringList{QStringLiteral("deu - German"), QStringLiteral("eng - English"),
                           QStringLiteral("fra - French"), QStringLiteral("zxx - No linguistic content")}));
    // Switching to all languages refills the boxes without reading the table.
    kit.settings.EinstSprachenAlle = QStringLiteral("A");
    store.referenceLists().SprachListenFuellen(false);
    EXPECT_EQ(kit.languageBoxes.items, store.lists.AlleSprachenListe);
}

TEST(ReferenceLists, CountryPresets) {
    struct Case {
        QString land, want;
        int index;
    };
    // List: "---", AUT, CHE, DEU (ordered by code).
    const Case cases[] = {
        {QStringLiteral("DEU"), QStringLiteral("DEU"), 3},
        {QStringLiteral("AUT"), QStringLiteral("AUT"), 1},
        {QStringLiteral("XYZ"), QStringLiteral("---"), 0},
        {QStringLiteral("---"), QStringLiteral("---"), 0},
        {QStringLiteral("deu"), QStringLiteral("---"), 0},
    };
    // The fixture inserts DEU first, so AUT at index 1 proves the ordering by code. The "---"
    // entry takes index 0 and makes four entries out of three rows. Codes are compared with their
    // case, so "deu" falls back to "---".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.land.toStdString());
        StoreKit kit(languageFixture());
        kit.settings.EinstLand = c.land;
        DataStore& store = kit.open();
        store.referenceLists().LandListeFuellen();
        EXPECT_EQ(kit.settings.EinstLand, c.want);
        EXPECT_EQ(kit.countryBoxes.index, c.index);
        EXPECT_EQ(kit.countryBoxes.text, c.want);
        EXPECT_EQ(store.lists.LaenderListe.size(), 4);
        EXPECT_EQ(store.lists.LaenderListe.value(1), QStringLiteral("AUT [AT] - Österreich"));
        EXPECT_EQ(store.lists.CountryDictionary.size(), 4);
        EXPECT_TRUE(store.lists.CountryDictionary.contains(QStringLiteral("---")));
    }
}

TEST(ReferenceLists, WritingSystemsInCapitals) {
    StoreKit kit(languageFixture());
    // The table holds 'dek', so this setting is found only if names are put in capitals before the
    // comparison. Dictionary keys start at 1, box indexes at 0.
    kit.settings.EinstSchriftSystem = QStringLiteral("DEK");
    DataStore& store = kit.open();
    store.referenceLists().StenoSystemListeFuellen();
    EXPECT_EQ(store.lists.WritingSystemDictionary.value(1), QStringLiteral("DEK"));
    EXPECT_EQ(store.lists.WritingSystemDictionary.value(2), QStringLiteral("STOLZE"));
    EXPECT_EQ(kit.systemBox.names, (QStringList{QStringLiteral("DEK"), QStringLiteral("STOLZE")}));
    EXPECT_EQ(kit.systemBox.index, 0);
}

TEST(ReferenceLists, WordCombinationsOfBothDictionaries) {
    // Only words with a real underscore count. In a LIKE pattern a bare underscore matches any
    // character, which would let in 'Haus'. 'guten_Tag' and 'Guten_Tag' become the same lower-case
    // key, and the lower number, 3, is kept. Each dictionary fills its own set with its own
    // numbers.
    FixtureSql f;
    f.main = QStringLiteral(
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (3, 'guten_Tag'), (5, 'Guten_Tag'), (8, 'Haus'), (9, 'Zug%Fahrt');");
    f.user = QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (2, 'auf_Wiedersehen'), (4, 'Übermorgen');");
    StoreKit kit(f);
    DataStore& store = kit.open();
    store.referenceLists().WortverbindungenFuellen();
    EXPECT_EQ(store.lists.MainWordCombinationSet, (WordCombinationSet{{QStringLiteral("guten_tag"), 3u}}));
    EXPECT_EQ(store.lists.UserWordCombinationSet, (WordCombinationSet{{QStringLiteral("auf_wiedersehen"), 2u}}));
}

TEST(ReferenceLists, FillerErrorsCarryTheirOwnName) {
    FixtureSql f;
    // With both tables gone, each filler must report under its own name, and the first failure
    // must not keep the second filler from running.
    f.data = QStringLiteral("DROP TABLE Laender; DROP TABLE StSystem;");
    StoreKit kit(f);
    DataStore& store = kit.open();
    store.referenceLists().LandListeFuellen();
    store.referenceLists().StenoSystemListeFuellen();
    const QStringList texts = kit.ui.dialogTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("LandListeFuellen:\n")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("StenoSystemListeFuellen:\n")));
}
