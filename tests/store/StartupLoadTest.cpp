/*
 * Runs the start-up load against prepared data, main and user databases and checks how it ends:
 * completed, ending the program, failed or not opened. The load first compares the version of each
 * file, may ask to upgrade an old user dictionary, then reads the character definitions and lists
 * and reports its outcome through a hook. The kit records dialogs, progress calls and hooks, and
 * the tests compare them as one sequence or by kind. Answers to questions must be scripted before
 * startUp, and the store must be released before a file is hashed or started again.
 */
#include "StoreKit.h"

#include "common/Constants.h"
#include "store/VersionGates.h"

#include <QRegularExpression>

using namespace qw;
using namespace qw::test;
using qw::store::DataStore;
using qw::store::Statement;
using qw::store::VersionMessage;
using qw::store::versionMessageText;

namespace {

// These three helpers leave the quoting to sqlText and have no WHERE. They change a row that is
// already there, so on an empty version table they would do nothing.
QString setDataVersion(const QString& v) { return QStringLiteral("UPDATE DbVersion SET DatenbankVersion = %1;").arg(sqlText(v)); }
QString setMainVersion(const QString& v) { return QStringLiteral("UPDATE WBVersion SET DatenbankVersion = %1;").arg(sqlText(v)); }
QString setUserVersion(const QString& v) { return QStringLiteral("UPDATE cuWBVersion SET DatenbankVersion = %1;").arg(sqlText(v)); }

// cuWBKuerzel in the layouts of the two upgradable versions, with three rows.
QString oldUserLayout(const QString& version, bool withLanguageColumns, const QString& extraColumns = QString()) {
    QString columns = QStringLiteral(
        "lfd_Nr INTEGER PRIMARY KEY, lfd_Nr_WB INTEGER, lfd_Nr_Notiz INTEGER, lfd_Nr_System INTEGER, "
        "Stufe1 INTEGER, Stufe2 INTEGER, Stufe3 INTEGER, Kuerzel TEXT");
    // The 2023-10-22 layout already has these four columns, the 2022-11-04 layout does not. The
    // extra columns let a test plant one that the upgrade will want to add itself.
    if (withLanguageColumns) columns += QStringLiteral(", Sprache TEXT NULL, Land TEXT NULL, Region TEXT NULL, Engine TEXT NULL");
    columns += extraColumns;
    // Replaces the current table, so the fixture must already contain one to drop. Three rows are
    // enough to tell a value made for each row from one made once for the whole table.
    return QStringLiteral("DROP TABLE cuWBKuerzel; CREATE TABLE cuWBKuerzel (%1);"
                          "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, "
                          "Stufe3, Kuerzel) VALUES (1, 1, 0, 1, -1, 0, 0, 'a'), (2, 1, 0, 1, 0, -1, 0, 'b'), "
                          "(3, 2, 0, 1, 0, 0, -1, 'c');")
               .arg(columns) +
           setUserVersion(version);
}

QStringList columnsOf(DataStore& store, const QString& table) {
    QStringList out;
    auto db = store.connection();
    Statement st = db->prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'cust')"));
    st.bind(1, table);
    while (st.step()) out << st.text(0);
    return out;
}

} // namespace

TEST(StartupLoad, VersionMatrix) {
    struct Case {
        const char* name;
        // The three members are the SQL for the data file, the main dictionary and the user
        // dictionary, in that order.
        FixtureSql sql;
        std::optional<VersionMessage> message;  // nothing: the load goes on without a question
    };
    // The data version must be exactly 2025-01-28, so a day either way gives C. The main
    // dictionary needs 2026-01-31 or later, the user dictionary 2024-03-27 or later. For the data
    // file a missing table (A) differs from an unusable value (B), while D and F cover both for
    // the dictionaries. A DbVersion table in a dictionary must not stand in for the data file's
    // own, although SQLite would find it under the bare name. Dates need two-digit months; a
    // suffix is tolerated when comparing, but not when picking an upgradable version.
    const Case cases[] = {
        {"data file one day early", {setDataVersion(QStringLiteral("2025-01-27")), {}, {}}, VersionMessage::C},
        {"data file one day late", {setDataVersion(QStringLiteral("2025-01-29")), {}, {}}, VersionMessage::C},
        {"data file without its version table, a dictionary holding one",
         {QStringLiteral("DROP TABLE DbVersion;"),
          QStringLiteral("CREATE TABLE DbVersion (DatenbankVersion TEXT); INSERT INTO DbVersion VALUES ('2025-01-28');"),
          {}},
         VersionMessage::A},
        {"data version table without rows", {QStringLiteral("DELETE FROM DbVersion;"), {}, {}}, VersionMessage::B},
        {"data version that is no date", {setDataVersion(QStringLiteral("Januar 2025")), {}, {}}, VersionMessage::B},
        {"data version with a month 13", {setDataVersion(QStringLiteral("2025-13-28")), {}, {}}, VersionMessage::B},
        {"main dictionary one day early", {{}, setMainVersion(QStringLiteral("2026-01-30")), {}}, VersionMessage::E},
        {"main dictionary of the minimum date", {{}, setMainVersion(QStringLiteral("2026-01-31")), {}}, std::nullopt},
        {"main dictionary later, with a suffix", {{}, setMainVersion(QStringLiteral("2027-05-01 neu")), {}}, std::nullopt},
        {"main version table without rows", {{}, QStringLiteral("DELETE FROM WBVersion;"), {}}, VersionMessage::D},
        // An empty file holds no tables: its version message, not a database error.
        {"main dictionary without its version table", {{}, QStringLiteral("DROP TABLE WBVersion;"), {}}, VersionMessage::D},
        {"user dictionary without its version table", {{}, {}, QStringLiteral("DROP TABLE cuWBVersion;")}, VersionMessage::F},
        {"main version that is no date", {{}, setMainVersion(QStringLiteral("2026-1-31")), {}}, VersionMessage::D},
        {"user dictionary current", {{}, {}, setUserVersion(QStringLiteral("2024-03-27"))}, std::nullopt},
        {"user dictionary later", {{}, {}, setUserVersion(QStringLiteral("2025-06-01"))}, std::nullopt},
        {"user dictionary 2023-10-22", {{}, {}, setUserVersion(QStringLiteral("2023-10-22"))}, VersionMessage::H},
        {"user dictionary 2022-11-04", {{}, {}, setUserVersion(QStringLiteral("2022-11-04"))}, VersionMessage::H},
        {"user dictionary of another old version", {{}, {}, setUserVersion(QStringLiteral("2021-01-01"))}, VersionMessage::G},
        {"upgradable date with a suffix is matched exactly", {{}, {}, setUserVersion(QStringLiteral("2022-11-04 x"))},
         VersionMessage::G},
        {"user version table without rows", {{}, {}, QStringLiteral("DELETE FROM cuWBVersion;")}, VersionMessage::F},
        {"user version that is no date", {{}, {}, setUserVersion(QStringLiteral("10-22 2022"))}, VersionMessage::F},
        {"a failing data file hides the main dictionary's fault",
         {setDataVersion(QStringLiteral("2025-01-29")), setMainVersion(QStringLiteral("2020-01-01")), {}},
         VersionMessage::C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreKit kit(c.sql);
        kit.open();
        // Drops whatever opening the files has recorded, so that the counts below cover the load
        // alone.
        kit.ui.clear();
        kit.startUp();  // the question of H is cancelled (no answer scripted)
        const bool ends = c.message.has_value();
        if (ends) {
            // Comparing the whole list also proves that the load stops at the first fault, as in
            // the last case, where the main dictionary is too old as well.
            EXPECT_EQ(kit.ui.dialogTexts(), QStringList{versionMessageText(*c.message)});
            // H is the one message that asks; the others only inform, so they come as an error
            // dialog.
            const QString kind = *c.message == VersionMessage::H ? QStringLiteral("confirmOkCancel") : QStringLiteral("error");
            EXPECT_EQ(kit.ui.events(kind).size(), 1u);
            EXPECT_EQ(kit.store->startupState().MessageText, versionMessageText(*c.message));
        } else {
            EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(kit.startupOutcome(), ends ? QStringLiteral("EndsProgram") : QStringLiteral("Completed"));
        EXPECT_EQ(kit.store->startupState().anyFlag(), ends);
        // The progress bar stays while the program ends, and is hidden otherwise.
        EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).size(), ends ? 1u : 2u);
        EXPECT_EQ(kit.hookCalled(QStringLiteral("WortketteBilden")), !ends);
    }
}

// The other tests compare dialogs with versionMessageText itself and would accept any wording.
// Here two texts are spelled out, so a change to either has to be made in both places.
TEST(StartupLoad, VersionMessagesReadAsWritten) {
    EXPECT_EQ(versionMessageText(VersionMessage::C),
              QStringLiteral("Die Datenbank liegt in einer falschen Version vor!\n\nBitte installieren Sie die "
                             "aktuellen Dateien [Stenografie_Daten.db3] und [Quillwerk.exe], die im selben ZIP-Archiv "
                             "mitgeliefert werden.\n\nDas Programm wird beendet."));
    EXPECT_EQ(versionMessageText(VersionMessage::H),
              QStringLiteral("Die Tabellenstruktur des Benutzer-Wörterbuchs ist veraltet und muss aktualisiert "
                             "werden:\n\nEs wird dringend empfohlen, vor einer Aktualisierung eine Kopie des "
                             "Benutzer-Wörterbuchs [Stenografie_WB_Custom.db3] zu erstellen!\n\nWenn das Wörterbuch "
                             "aktualisiert werden soll, wählen Sie [OK].\nBei Wahl von [Abbrechen] wird das Programm "
                             "beendet."));
}

TEST(StartupLoad, UpgradeAddsTheColumnsOfEachOldLayout) {
    struct Case {
        QString version;
        bool languageColumns;
        QStringList added;
    };
    const Case cases[] = {
        {QStringLiteral("2023-10-22"), true,
         {QStringLiteral("KzID"), QStringLiteral("Aenderung"), QStringLiteral("StandardWB")}},
        {QStringLiteral("2022-11-04"), false,
         {QStringLiteral("Sprache"), QStringLiteral("Land"), QStringLiteral("Region"), QStringLiteral("Engine"),
          QStringLiteral("KzID"), QStringLiteral("Aenderung"), QStringLiteral("StandardWB")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        StoreKit kit(FixtureSql{{}, {}, oldUserLayout(c.version, c.languageColumns)});
        DataStore& store = kit.open();
        // Has to be read before startUp, which changes the table.
        const QStringList before = columnsOf(store, QStringLiteral("cuWBKuerzel"));
        kit.ui.answerOkCancel(true);
        kit.startUp();
        EXPECT_EQ(kit.ui.dialogTexts(), QStringList{versionMessageText(VersionMessage::H)});
        EXPECT_FALSE(kit.store->startupState().anyFlag());
        EXPECT_TRUE(kit.hookCalled(QStringLiteral("WortketteBilden")));
        // ALTER TABLE appends columns at the end, so the result is the old list followed by the
        // new names in the order in which they were added.
        EXPECT_EQ(columnsOf(store, QStringLiteral("cuWBKuerzel")), before + c.added);

        auto db = store.connection();
        Statement rows = db->prepare(QStringLiteral("SELECT * FROM cuWBKuerzel ORDER BY lfd_Nr"));
        // The sets count distinct values over the three rows: KzID must differ in each row, giving
        // 3, while Aenderung must be one time stamp shared by the whole upgrade, giving 1.
        QSet<QString> ids, stamps;
        static const QRegularExpression hex12(QStringLiteral("^[0-9A-F]{12}$"));
        static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        int n = 0;
        while (rows.step()) {
            ++n;
            EXPECT_TRUE(hex12.match(rows.text("KzID")).hasMatch()) << rows.text("KzID").toStdString();
            EXPECT_TRUE(stamp.match(rows.text("Aenderung")).hasMatch()) << rows.text("Aenderung").toStdString();
            ids.insert(rows.text("KzID"));
            stamps.insert(rows.text("Aenderung"));
            EXPECT_EQ(rows.text("StandardWB"), QStringLiteral(" "));
            if (!c.languageColumns) {
                EXPECT_EQ(rows.text("Sprache"), QStringLiteral("deu"));
                // Comparing text alone would not tell NULL from an empty string, so the storage
                // type is checked too: Land is filled with '' and not left NULL.
                EXPECT_EQ(rows.typeOf("Land"), QStringLiteral("TEXT"));
                EXPECT_EQ(rows.text("Land"), QString());
                EXPECT_EQ(rows.text("Region"), QString());
                EXPECT_EQ(rows.text("Engine"), QStringLiteral("de"));
            }
        }
        // Guards the loop above, whose checks would all pass on an empty table.
        EXPECT_EQ(n, 3);
        EXPECT_EQ(ids.size(), 3);
        EXPECT_EQ(stamps.size(), 1);
        // The upgrade also has to move the version forward to the lowest date the load accepts
        // without a question. Otherwise the next start would ask again.
        Statement version = db->prepare(QStringLiteral("SELECT DatenbankVersion FROM cuWBVersion"));
        ASSERT_TRUE(version.step());
        EXPECT_EQ(version.text(0), QStringLiteral("2024-03-27"));
    }
}

TEST(StartupLoad, UpgradedDictionaryPassesTheNextStartWithoutAQuestion) {
    StoreKit kit(FixtureSql{{}, {}, oldUserLayout(QStringLiteral("2022-11-04"), false)});
    kit.open();
    kit.ui.answerOkCancel(true);
    kit.startUp();
    // Releasing the store makes the second startUp open the files anew, so it sees what was really
    // written to disk. No answer is scripted this time, and a repeated question would show up in
    // the dialog texts.
    kit.store.reset();
    kit.ui.clear();
    kit.startUp();
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty());
    EXPECT_TRUE(kit.ui.unexpected().isEmpty());
}

TEST(StartupLoad, RefusedUpgradeLeavesTheFileByteIdentical) {
    StoreKit kit(FixtureSql{{}, {}, oldUserLayout(QStringLiteral("2023-10-22"), true)});
    // Hashed before the store opens the file, so a write caused by merely opening it would be
    // noticed as well, not just one made by the upgrade.
    const QByteArray before = fileHash(kit.path(UserDictionaryFileName));
    kit.open();
    kit.ui.answerOkCancel(false);
    kit.startUp();
    EXPECT_EQ(kit.startupOutcome(), QStringLiteral("EndsProgram"));
    EXPECT_FALSE(kit.hookCalled(QStringLiteral("WortketteBilden")));
    EXPECT_TRUE(kit.store->startupState().UserDictionaryVersionIssue);
    // The store has to let go of the database first, so that the hash is taken from a file no
    // longer in use.
    kit.store.reset();
    EXPECT_EQ(fileHash(kit.path(UserDictionaryFileName)), before);
}

// The upgrade must be all or nothing. By the time KzID fails, Sprache, Land, Region and Engine
// have been added, and the equal hash shows that they were taken back. The outcome is EndsProgram,
// as for a refused upgrade, and not Failed.
TEST(StartupLoad, FailedUpgradeStatementLeavesTheFileUnchangedAndEndsTheProgram) {
    // KzID exists already, so its ALTER TABLE fails after the earlier statements ran.
    StoreKit kit(FixtureSql{{}, {}, oldUserLayout(QStringLiteral("2022-11-04"), false, QStringLiteral(", KzID TEXT"))});
    const QByteArray before = fileHash(kit.path(UserDictionaryFileName));
    kit.open();
    kit.ui.answerOkCancel(true);
    kit.startUp();
    const QStringList texts = kit.ui.dialogTexts();
    // The first dialog is the upgrade question, the second the error. The size is asserted because
    // texts[1] is read next.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("CustWbStrukturAktualisieren:\n"))) << texts[1].toStdString();
    EXPECT_EQ(kit.startupOutcome(), QStringLiteral("EndsProgram"));
    EXPECT_FALSE(kit.hookCalled(QStringLiteral("WortketteBilden")));
    kit.store.reset();
    EXPECT_EQ(fileHash(kit.path(UserDictionaryFileName)), before);
}

TEST(StartupLoad, NotOpenedDatabasesEndTheLoadQuietly) {
    StoreKit kit;
    ASSERT_TRUE(QFile::remove(kit.path(MainDictionaryFileName)));
    // The store is made but not opened here, so the search for the dictionary happens inside
    // startUp and its dialogs land between showing and hiding the progress bar.
    kit.make();
    kit.startUp();  // the question for the file is cancelled
    // The whole sequence is compared, so an additional error dialog would fail the test. The
    // outcome is reported before the bar is hidden.
    EXPECT_EQ(kit.flow(),
              (QStringList{QStringLiteral("setProgressBar show"), QStringLiteral("warning ") +
                               QStringLiteral("Bitte wählen Sie im nächsten Dialog die Datei des Hauptwörterbuchs "
                                              "(Stenografie_WB.db3)."),
                           QStringLiteral("openFile Stenografie_WB.db3 | Hauptwörterbuch (Stenografie_WB.db3);;Alle "
                                          "Dateien (*)"),
                           QStringLiteral("message Die Auswahl wurde vom Benutzer abgebrochen."),
                           QStringLiteral("hook:startupLoadEnded NotOpened"), QStringLiteral("setProgressBar hide")}));
}

namespace {

// A data file with a few characters, lists and templates.
FixtureSql listFixture() {
    FixtureSql f;
    f.data = kuerzelInsert(QStringLiteral(".P")) + kuerzelInsert(QStringLiteral("b")) +
             QStringLiteral(
                 "INSERT INTO Vorlagen (Vorlage, Prolog) VALUES ('Tabelle_001', 'a|b' || char(13,10) || 'x|y|z' || "
                 "char(13,10) || 'nurZu' || char(13,10));"
                 "INSERT INTO Vorlagen (Vorlage, Prolog) VALUES ('Tabelle_003', '');"
                 "INSERT INTO Sprachen (ID, Part1, Ref_Name) VALUES ('deu', 'de', 'German'), ('eng', 'en', 'English'),"
                 " ('fra', 'fr', 'French'), ('gsw', '', 'Swiss German'), ('zxx', '', 'No linguistic content');"
                 "INSERT INTO Laender (Alpha3, Alpha2, Land) VALUES ('DEU', 'DE', 'Deutschland'), ('AUT', 'AT', "
                 "'Österreich'), ('CHE', 'CH', 'Schweiz');"
                 "UPDATE StSystem SET StenoSysKurz = 'dek';");
    f.main = QStringLiteral("INSERT INTO WB (lfd_Nr, Wort) VALUES (3, 'guten_Tag'), (5, 'Guten_Tag'), (8, 'Haus');");
    f.user = QStringLiteral("INSERT INTO cuWB (lfd_Nr, Wort) VALUES (2, 'auf_Wiedersehen');");
    return f;
}

} // namespace

// The start page and the side menu of the settings are the window's to apply.
TEST(StartupLoad, RecordedOrderOfAStartUp) {
    StoreKit kit(listFixture());
    // Both settings get a value so that the load has something it could apply. No entry for them
    // may appear in the recorded flow.
    kit.settings.EinstMaske = 2;
    kit.settings.EinstSeitenmenue = 1;
    kit.open();
    kit.ui.clear();
    kit.startUp();
    // The order is part of the contract: versions are checked before anything is loaded, the
    // preview hook needs the character definitions, and the boxes are filled only after their
    // lists. A new progress call or hook in the load has to be added here at its place.
    EXPECT_EQ(kit.flow(), (QStringList{
                              QStringLiteral("setProgressBar show"),
                              QStringLiteral("hook:imprintVersionText 2026-01-31 (GRUNDWORTSCHATZ)"),
                              QStringLiteral("hook:hideOutlineCacheSwitch"),
                              QStringLiteral("setProgressRange 2"),  // the character definitions
                              QStringLiteral("hook:WortketteBilden .P"),
                              QStringLiteral("setProgressRange 5"),  // the languages
                              QStringLiteral("setProgressRange 6"),
                              QStringLiteral("hook:languageBoxes"),
                              QStringLiteral("hook:countryBoxes"),
                              QStringLiteral("hook:Einstellungen_RegionenSuchen"),
                              QStringLiteral("hook:systemBox"),
                              QStringLiteral("hook:startupLoadEnded Completed"),
                              QStringLiteral("setProgressBar hide"),
                          }));
    // Both definitions were already loaded when the preview hook ran, not merely by the end of the
    // load.
    EXPECT_EQ(kit.definitionsAtPreview, 2);
    EXPECT_TRUE(kit.ui.unexpected().isEmpty());
    EXPECT_EQ(kit.store->InstalledMainDictionaryVersion(), QStringLiteral("2026-01-31"));
}

TEST(StartupLoad, OutlineCacheIsOfferedFromTenPrecomputedOutlines) {
    // Nine and ten rows sit on either side of the limit. The count works only because WBInhalt
    // starts out empty in the fixture. Hiding the switch and offering the cache must always be
    // opposites.
    for (int rows : {9, 10}) {
        SCOPED_TRACE(rows);
        QString sql;
        for (int i = 1; i <= rows; ++i) sql += QStringLiteral("INSERT INTO WBInhalt VALUES (%1, 'x');").arg(i);
        StoreKit kit(FixtureSql{sql, {}, {}});
        kit.startUp();
        EXPECT_EQ(kit.hookCalled(QStringLiteral("hideOutlineCacheSwitch")), rows < 10);
        EXPECT_EQ(kit.store->outlineCacheOffered(), rows >= 10);
    }
}

TEST(StartupLoad, MissingPrecomputedOutlineTableCountsAsNoRows) {
    // Unlike the table of character definitions in the next test, this one is optional: without it
    // the load goes on as with zero rows, hides the switch and shows no message.
    StoreKit kit(FixtureSql{QStringLiteral("DROP TABLE WBInhalt;"), {}, {}});
    kit.startUp();
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(kit.hookCalled(QStringLiteral("WortketteBilden")));
    EXPECT_TRUE(kit.hookCalled(QStringLiteral("hideOutlineCacheSwitch")));
    EXPECT_FALSE(kit.store->outlineCacheOffered());
}

TEST(StartupLoad, MissingTableStopsTheLoadWithItsMessage) {
    StoreKit kit(FixtureSql{QStringLiteral("DROP TABLE Kuerzel;"), {}, {}});
    kit.startUp();
    const QStringList texts = kit.ui.dialogTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ZeichenDefinitionenLaden:\n")));
    EXPECT_FALSE(kit.hookCalled(QStringLiteral("WortketteBilden")));
    // Failed differs from EndsProgram: the load stops before the preview, but the progress bar is
    // hidden again, as the last recorded event shows.
    EXPECT_EQ(kit.startupOutcome(), QStringLiteral("Failed"));
    EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).back().text, QStringLiteral("hide"));
}

TEST(StartupLocale, DecimalSeparatorOfTheLocale) {
    StoreKit kit;
    kit.startUp();
    // The expected separator follows the environment of the test process, so the comma is checked
    // only in a run with LC_ALL set to a de_DE locale. Other runs check the point.
    const bool german = qgetenv("LC_ALL").startsWith("de_DE");
    EXPECT_EQ(kit.store->DecimalSeparatorText(), german ? QStringLiteral(",") : QStringLiteral("."));
}

TEST(StartupLoad, BundledDataFilesStartWithoutAnyMessage) {
    StoreKit kit;
    // Puts the bundled databases into the kit's folder before startUp opens anything. The copy is
    // asserted, since the checks below would otherwise say nothing about the bundled data.
    ASSERT_TRUE(copyBundledDatabases(kit.folder).ok());
    kit.startUp();
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(kit.ui.unexpected().isEmpty());
    EXPECT_FALSE(kit.store->startupState().anyFlag());
    EXPECT_TRUE(kit.hookCalled(QStringLiteral("WortketteBilden")));
    EXPECT_EQ(kit.ui.events(QStringLiteral("setProgressBar")).back().text, QStringLiteral("hide"));
    // The language count is only a lower bound and allows the table to grow, while the number of
    // brace escapes is exact and has to be changed together with the data.
    EXPECT_GT(kit.store->lists.AlleSprachenListe.size(), 7000);
    EXPECT_EQ(kit.store->lists.BraceEscapeList.size(), 143);
}
