/*
 * Drives the main window through its settings and dictionaries pages as a user would, then checks
 * the settings file, the dialog texts, the widgets and the user dictionary on disk. Each test
 * copies the bundled databases into a temporary folder, starts a window on it, and queues the
 * answers for coming dialogs before it triggers the action that asks for them. The fixture's
 * folder outlives a window, so a second window started on it shows what was really stored. The
 * queued answers and recorded texts live in one shared object, which the tests clear before a new
 * step so that counts and positions of texts refer to that step alone.
 */
#include "ShellFakes.h"

#include "common/IniFile.h"
#include "shell/DictionariesPage.h"
#include "shell/ProgressOverlay.h"
#include "shell/SettingsPage.h"
#include "shell/StatisticsGrid.h"
#include "store/DataStore.h"
#include "store/Database.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <QWheelEvent>
#include <QApplication>

using namespace qw;
using namespace qw::test;

namespace {

// A window on a copy of the bundled databases, after the start-up load.
struct SettingsFixture {
    // Removed together with its files when the fixture goes, so nothing written here reaches
    // another test. The tests declare their window after the fixture and therefore destroy it
    // first, while the folder still exists.
    QTemporaryDir dir;
    // The window gets only a plain pointer to this object, so the fixture must outlive each window
    // it started.
    ScriptedUi dialogs;
    // Ends with a slash, so file names are appended to it directly.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // May be called again on the same fixture: the new window then finds the settings and
    // databases the previous one left. Destroy the previous window first.
    std::unique_ptr<shell::MainWindow> start() {
        dialogs.allowDefaultAnswers(true);
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        auto w = std::make_unique<shell::MainWindow>(ctx);
        w->show();
        // Waits for two things, the finished load task and the hidden background panel, for at
        // most 20000 ms. It is an EXPECT because the ASSERT macros return without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(waitUntil([&] { return w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && PanelHintergrund(*w)->isHidden(); },
                              20000));
        return w;
    }
    // Gives the raw bytes, so comparisons also cover line ends, order and quoting. A missing file
    // and an empty one both give an empty array, which the tests read as "nothing written".
    QByteArray ini() const {
        QFile f(folder() + QStringLiteral("Quillwerk.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Picks the line of a box that starts with the text, as the user would.
void choose(QComboBox* box, const QString& start) {
    // The first item that begins with the text wins, so callers pass enough of it to be
    // unambiguous, such as "eng - " with the separator.
    const int i = box->findText(start, Qt::MatchStartsWith);
    // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
    // with the box unchanged.
    ASSERT_GE(i, 0) << start.toStdString();
    // Setting the index from code does not emit activated, which Qt reserves for a user's choice,
    // so the signal is emitted by hand. The index comes first because a slot may read the current
    // item. When the same item is chosen again the index does not change, yet activated still
    // fires, and so the "only on change" rule is really put to the test.
    box->setCurrentIndex(i);
    emit box->activated(i);
}

} // namespace

// Each control writes exactly its key and value, and nothing when the value
// it stands for is unchanged.
TEST(SettingsPage, EveryControlWritesExactlyItsKeyOnlyOnChange) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    shell::SettingsPage* p = w->settingsPage();
    EXPECT_TRUE(f.ini().isEmpty());  // the start writes nothing

    // One user action and the single entry it must leave in the settings file. The three strings
    // are turned into QLatin1String, so keep them ASCII.
    struct Case {
        std::function<void()> act;
        const char* section;
        const char* key;
        const char* value;
    };
    // The order matters. The dark layout comes before the light one because the box starts on the
    // light one, and choosing that first would write nothing. "Alle" precedes the languages
    // because it refills their boxes, and the country precedes the region because it fills the
    // region box. The lambdas use p by reference and run before it is pointed at the second
    // window.
    const std::vector<Case> cases{
        {[&] { choose(PopupBoxEinstUILayout(*p), "dunkles"); }, "UserInterface", "Layout", "dunkel"},
        {[&] { choose(PopupBoxEinstUILayout(*p), "helles"); }, "UserInterface", "Layout", "hell"},
        {[&] { choose(PopupBoxEinstUIMaske(*p), "Wörterbücher"); }, "UserInterface", "Maske", "Woerterbuecher"},
        {[&] { choose(PopupBoxEinstUIMenue(*p), "Buttonleiste"); }, "UserInterface", "Seitenmenue", "ja"},
        {[&] { choose(PopupBoxEinstHauptsprachen(*p), "Alle"); }, "Sprachen", "SprachenAlle", "A"},
        {[&] { choose(ComboBoxEinstSprache1(*p), "eng - "); }, "Sprachen", "Sprache1", "eng"},
        {[&] { choose(ComboBoxEinstSprache2(*p), "fra - "); }, "Sprachen", "Sprache2", "fra"},
        {[&] { choose(ComboBoxEinstLand(*p), "AUT ["); }, "Sprachen", "Land", "AUT"},
        {[&] { choose(ComboBoxEinstRegion(*p), "2  "); }, "Sprachen", "Region", "2"},
        {[&] { choose(PopupBoxEinstAnzahlWortverbindungen(*p), "7"); }, "Uebertragung", "WortVerbindungen", "7"},
        {[&] { choose(PopupBoxEinstUpdateHaeufigkeit(*p), "1 mal in 14"); }, "Update", "Intervall", "3"},
    };
    for (const Case& c : cases) {
        // The expectation is the file as it was plus this one entry, so a control that also
        // touched a foreign key or dropped an earlier one would fail. For the first case the file
        // is still empty, and the result must be just [UserInterface] with Layout=dunkel.
        const QByteArray before = f.ini();
        c.act();
        IniFile expected = IniFile::fromBytes(before);
        ASSERT_TRUE(expected.setValue(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.value)).ok());
        EXPECT_EQ(f.ini(), expected.toBytes()) << c.key;
        // The same choice again writes nothing.
        const QByteArray after = f.ini();
        c.act();
        EXPECT_EQ(f.ini(), after) << c.key;
    }
    // None of the choices may open a dialog; if one did, its text is printed with the failure.
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join(" | ").toStdString();

    // The range switch refilled the language boxes with every language; the
    // items show the lists' counts.
    store::DataStore* ds = w->store()->dataStore();
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ComboBoxEinstSprache1(*p)->count(), ds->lists.AlleSprachenListe.size());
    EXPECT_EQ(PopupBoxEinstHauptsprachen(*p)->itemText(0),
              QStringLiteral("Hauptsprachen (%1)").arg(ds->lists.HauptsprachenListe.size()));
    // The long list is counted with German grouping, so 1234 would read "1.234", while the short
    // list above uses plain arg(), which never groups.
    EXPECT_EQ(PopupBoxEinstHauptsprachen(*p)->itemText(1),
              QStringLiteral("Alle Sprachen (%1)").arg(QLocale(QLocale::German).toString(qint64(ds->lists.AlleSprachenListe.size()))));
    // Austria's regions fill the region box.
    EXPECT_TRUE(ComboBoxEinstRegion(*p)->isEnabledTo(p));
    EXPECT_EQ(ComboBoxEinstRegion(*p)->currentText().left(3), QStringLiteral("2  "));

    // The next start reads them back into the mirrors and the controls.
    w.reset();
    w = f.start();
    p = w->settingsPage();
    // A reference into the second window, valid only as long as that window lives.
    const SettingsValues& s = w->settings();
    // The light layout was chosen after the dark one, so the last value written is the one that
    // must come back.
    EXPECT_EQ(s.EinstLayoutHell, 1);
    EXPECT_EQ(s.EinstMaske, 3);
    EXPECT_EQ(s.EinstSprache1, QStringLiteral("eng"));
    EXPECT_EQ(s.EinstLand, QStringLiteral("AUT"));
    EXPECT_EQ(s.EinstRegion, QStringLiteral("2"));
    EXPECT_EQ(PopupBoxEinstUIMaske(*p)->currentIndex(), 3);
    EXPECT_EQ(PopupBoxEinstUIMenue(*p)->currentIndex(), 1);
    EXPECT_EQ(PopupBoxEinstHauptsprachen(*p)->currentIndex(), 1);
    EXPECT_EQ(PopupBoxEinstAnzahlWortverbindungen(*p)->currentText(), QStringLiteral("7"));
    // The file stores the index and not the text: "1 mal in 14" was written as 3 and must select
    // item 3 again.
    EXPECT_EQ(PopupBoxEinstUpdateHaeufigkeit(*p)->currentIndex(), 3);
    EXPECT_TRUE(ComboBoxEinstSprache1(*p)->currentText().startsWith(QStringLiteral("eng - ")));
    EXPECT_TRUE(ComboBoxEinstLand(*p)->currentText().startsWith(QStringLiteral("AUT [")));
    EXPECT_EQ(ComboBoxEinstRegion(*p)->currentText().left(3), QStringLiteral("2  "));
    // The configured start page is shown after the start-up load.
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Dictionaries));
}

// Makes the same pick under three conditions: refused while a task is running, cancelled in the
// file dialog, and finally accepted. The first two must leave the settings file unwritten, so the
// exact comparison at the end sees only the third.
TEST(SettingsPage, DictionaryPickerReopensOrRefusesWhileATaskRuns) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    // The blank and the double quotes in the folder name make the stored path depend on correct
    // quoting.
    const QString other = f.dir.filePath(QStringLiteral("andere \"WB\""));
    ASSERT_TRUE(copyBundledDatabases(other).ok());
    const QString chosen = other + QStringLiteral("/Stenografie_WB.db3");
    auto w = f.start();
    shell::SettingsPage* p = w->settingsPage();

    // Refused while a task uses the connection.
    std::atomic<bool> release{false};
    w->tasks().start(shell::TaskSlot::Spare, [&] {
        while (!release) QThread::msleep(2);
    });
    f.dialogs.clear();
    f.dialogs.answerOpenFile(chosen);
    ComboBoxEinstUIDatenpfad(*p)->showPopup();
    // Released only after showPopup() has returned, so the task was certainly running throughout
    // the attempt.
    release = true;
    w->tasks().slot(shell::TaskSlot::Spare).wait();
    EXPECT_TRUE(f.ini().isEmpty());
    // Two texts: the request to choose the file, then the refusal at index 1.
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 2);
    EXPECT_TRUE(f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("Die Wörterbücher können nicht gewechselt werden")));
    EXPECT_EQ(ComboBoxEinstUIDatenpfad(*p)->currentText(), QStringLiteral("<Verzeichnis wählen>"));

    // Cancelled: nothing changes.
    f.dialogs.clear();
    // An empty file name stands for a cancelled file dialog.
    f.dialogs.answerOpenFile(QString());
    ComboBoxEinstUIDatenpfad(*p)->showPopup();
    EXPECT_TRUE(f.ini().isEmpty());

    f.dialogs.clear();
    f.dialogs.answerOpenFile(chosen);
    ComboBoxEinstUIDatenpfad(*p)->showPopup();
    EXPECT_EQ(f.dialogs.dialogTexts(),
              (QStringList{"Bitte wählen Sie im nächsten Dialog die Datei des Hauptwörterbuchs [Stenografie_WB.db3] aus.",
                           "Die Verbindung zur Datenbank und den Wörterbüchern wurde aktualisiert."}));
    // The opening quote is spelled out and the first character of quotedPath() dropped, so the
    // check itself insists that the value starts with a quote. The value is the path of the chosen
    // file, not of its folder, and no other entry may be in the settings file.
    EXPECT_EQ(f.ini(), QByteArray("[Woerterbuch]\r\nPfad=\"") + quotedPath(chosen).mid(1).toUtf8() + "\r\n");
    EXPECT_TRUE(LabelEinstUIDatenpfad(*w)->font().bold());
    EXPECT_EQ(ComboBoxEinstUIDatenpfad(*p)->currentText(), chosen);
    EXPECT_TRUE(w->store()->DatabasesOpen());
}

// The new folder is written only once the databases are open on it: a
// cancelled or failed opening leaves the settings, the box and the
// connection on the old folder.
TEST(SettingsPage, DictionaryPickerWritesOnlyWhatWasOpened) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    shell::SettingsPage* p = w->settingsPage();
    // Taken before the first attempt, to prove later that the store is back on this very file.
    const QString oldMain = w->store()->dataStore()->MainDictionaryFile();

    // A folder without a user dictionary: its question is cancelled.
    const QString lacking = f.dir.filePath(QStringLiteral("ohne Benutzerwörterbuch"));
    ASSERT_TRUE(copyBundledDatabases(lacking).ok());
    // Without this removal the folder would be complete and the opening would succeed, so a
    // failure here must end the test.
    ASSERT_TRUE(QFile::remove(lacking + QLatin1Char('/') + UserDictionaryFileName));
    // A folder whose main dictionary is no database.
    const QString broken = f.dir.filePath(QStringLiteral("kaputt"));
    ASSERT_TRUE(copyBundledDatabases(broken).ok());
    {
        // The inner block closes the file, and so flushes it, before the page tries to open it.
        // Truncating first leaves 4096 bytes of 'x' and nothing of the real database, not even the
        // header by which SQLite knows its files.
        QFile bad(broken + QLatin1Char('/') + MainDictionaryFileName);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write(QByteArray(4096, 'x'));
    }
    for (const QString& folder : {lacking, broken}) {
        f.dialogs.clear();
        f.dialogs.answerOpenFile(folder + QLatin1Char('/') + MainDictionaryFileName);
        f.dialogs.answerOpenFile(QString());  // the question for the missing user dictionary
        ComboBoxEinstUIDatenpfad(*p)->showPopup();
        EXPECT_TRUE(f.ini().isEmpty()) << folder.toStdString();
        // The value in memory must stay empty as well; otherwise a later save could still write
        // the folder that was never opened.
        EXPECT_TRUE(w->settings().DictionaryFolderSetting.isEmpty()) << folder.toStdString();
        EXPECT_EQ(ComboBoxEinstUIDatenpfad(*p)->currentText(), QStringLiteral("<Verzeichnis wählen>"));
        // Only both checks together show the old state: databases are open, and they are the old
        // ones.
        EXPECT_TRUE(w->store()->DatabasesOpen()) << folder.toStdString();
        EXPECT_EQ(w->store()->dataStore()->MainDictionaryFile(), oldMain);
        EXPECT_FALSE(LabelEinstUIDatenpfad(*w)->font().bold());
        // The store said why; nothing claims a new connection.
        EXPECT_FALSE(f.dialogs.dialogTexts().contains(
            QStringLiteral("Die Verbindung zur Datenbank und den Wörterbüchern wurde aktualisiert.")));
    }
}

// The counts are German numbers whatever the locale the process runs in.
TEST(DictionariesPage, StatisticsCountInGermanNumbersUnderAnyLocale) {
    // A default-constructed QLocale takes the current default, so this must stand before
    // setDefault().
    const QLocale before;
    // US English groups with a comma, so a count formatted with the default locale would read
    // 12,345 where 12.345 is wanted.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    w->PanelWoerterbuchZeigen();
    const QString words = LabelHauptWbWortAnzahl(*w->dictionariesPage())->text();
    const QString rows = LabelHauptWbKuerzelAnzahl(*w->dictionariesPage())->text();
    // The default locale belongs to the whole process and is put back once both texts are read;
    // the checks below work on the copies.
    QLocale::setDefault(before);
    // Wants at least one group of three digits after a dot at the end of the text: "12.345"
    // matches, "999" does not. The bundled main dictionary therefore needs at least 1000 words and
    // 1000 rows for this test to say anything.
    const QRegularExpression grouped(QStringLiteral("\\d{1,3}(\\.\\d{3})+$"));
    EXPECT_TRUE(grouped.match(words).hasMatch()) << words.toStdString();
    EXPECT_TRUE(grouped.match(rows).hasMatch()) << rows.toStdString();
    EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("\\d,\\d")))) << words.toStdString();
}

TEST(DictionariesPage, StatisticsExportAndImportThroughThePage) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    shell::DictionariesPage* d = w->dictionariesPage();
    w->PanelWoerterbuchZeigen();
    EXPECT_TRUE(LabelHauptWbWortAnzahl(*d)->text().startsWith(QStringLiteral("Version: ")));
    // The first header tells a filled grid from an empty one: "System" over the main dictionary's
    // rows, a notice in place of a column name for the user dictionary.
    EXPECT_EQ(StringGridHauptWbStatistik(*d)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("System"));
    EXPECT_GT(StringGridHauptWbStatistik(*d)->model()->rowCount(), 0);
    EXPECT_EQ(StringGridCustomWbStatistik(*d)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Keine Einträge vorhanden."));

    // An import of a small document, then its export.
    const QString in = f.dir.filePath(QStringLiteral("web.json"));
    {
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Begins with a UTF-8 byte order mark and ends with a line break, and the import must
        // accept both. The cuWBKuerzel record carries B 4, the A of the only cuWB record.
        file.write("\xEF\xBB\xBF{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[],"
                   "\"cuWB\":[{\"A\":4,\"B\":0,\"C\":6,\"D\":\"Straße\"}],\"cuWBKuerzel\":[{\"A\":9,\"B\":4,\"C\":0,"
                   "\"D\":1,\"E\":-1,\"F\":-1,\"G\":-1,\"H\":\"s-t\",\"I\":\"deu\",\"J\":\" \",\"K\":\" \",\"L\":\"de\","
                   "\"M\":\"00AA00AA00AA\",\"N\":\"2024-06-01 12:00:00\",\"O\":\" \"}]}\r\n");
    }
    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    f.dialogs.answerOpenFile(in);
    ButtonImportCustWbFromJSON(*d)->click();
    ASSERT_FALSE(f.dialogs.dialogTexts().isEmpty());
    // Only the last text is compared, as other dialogs come before the summary. Its figures follow
    // from the document: no notes, one cuWB record and one cuWBKuerzel record, none of them
    // present before.
    EXPECT_EQ(f.dialogs.dialogTexts().last(),
              QStringLiteral("Von 0 Notizen waren 0 vorhanden und 0 wurden übernommen.\r\n"
                             "Von 1 Stichwörtern waren 0 vorhanden und 1 wurden übernommen.\r\n"
                             "Von 1 Kürzeln waren 0 vorhanden und 1 wurden übernommen.\r\n"
                             "Von den vorhandenen Kürzeln wurden 0 aktualisiert."));
    EXPECT_TRUE(PanelProgress(*w)->isHidden());
    // The date is the day part of N in the imported record and not the 2024-03-27 of the version
    // entry, so the two cannot be confused.
    EXPECT_EQ(LabelCustomWbKuerzelAnzahl(*d)->text(), QStringLiteral("Anzahl der Stenogramme/Kürzel: 1,  Stand: 2024-06-01"));
    EXPECT_EQ(f.ini(), QByteArray("[Woerterbuch]\r\nJSON=") + quotedPath(in).toUtf8() + "\r\n");

    // A hostile file is refused and the user dictionary stays byte-identical.
    auto userFile = [&] {
        QFile file(f.folder() + UserDictionaryFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Read after the successful import, so the refusals below are measured against a dictionary
    // that already holds one entry.
    const QByteArray dictBefore = userFile();
    // Stops right after the key cuWBNotizen, so each case supplies that key's value and whatever
    // follows it.
    const QByteArray head = "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":";
    const QByteArray rest = ",\"cuWB\":[{\"A\":5,\"D\":\"Neu\"}],\"cuWBKuerzel\":[]}";
    // The first two documents both break off after a comma. The first is reported as bad JSON, but
    // the second as a bad dictionary, because the text in its numeric field A counts before the
    // missing end does. Nesting 5000 deep is a JSON error under the unknown key x, but a
    // dictionary error as the value of cuWBNotizen. Then come a note of 10,000,000 characters, an
    // array in place of a text, and another version date, which is replaced in a copy because
    // replace() changes its object.
    const std::vector<std::pair<QByteArray, QString>> hostile{
        {head + "[{\"A\":1}],\"cuWB\":[],", QStringLiteral("ist kein gültiges JSON")},
        {head + "[{\"A\":\"eins\"}],\"cuWB\":[],", QStringLiteral("ist kein gültiges Benutzerwörterbuch")},
        {head + "[],\"x\":" + QByteArray(5000, '[') + QByteArray(5000, ']') + rest, QStringLiteral("ist kein gültiges JSON")},
        {head + QByteArray(5000, '[') + QByteArray(5000, ']') + rest, QStringLiteral("ist kein gültiges Benutzerwörterbuch")},
        {head + "[{\"A\":1,\"B\":\"" + QByteArray(10'000'000, 'x') + "\"}]" + rest, QStringLiteral("ist kein gültiges Benutzerwörterbuch")},
        {head + "[{\"A\":1,\"B\":[\"x\"]}]" + rest, QStringLiteral("ist kein gültiges Benutzerwörterbuch")},
        {QByteArray(head).replace("2024-03-27", "2023-10-22") + "[]" + rest,
         QStringLiteral("scheint es sich nicht um ein Benutzerwörterbuch zu handeln")},
    };
    const QString bad = f.dir.filePath(QStringLiteral("kaputt.json"));
    for (const auto& [bytes, says] : hostile) {
        {
            QFile file(bad);
            // The same file is used for each case, so it is truncated; otherwise the tail of the
            // huge note would remain behind the shorter documents that follow.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        f.dialogs.clear();
        f.dialogs.answerYesNo(true);
        f.dialogs.answerOpenFile(bad);
        ButtonImportCustWbFromJSON(*d)->click();
        ASSERT_EQ(f.dialogs.dialogTexts().size(), 2) << says.toStdString();
        // Two openings are allowed because the refusal for the wrong version date is worded "Bei
        // der Datei" and the others "Die Datei".
        EXPECT_TRUE(f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("Die Datei [kaputt.json] ") + says) ||
                    f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("Bei der Datei [kaputt.json] ") + says))
            << f.dialogs.dialogTexts()[1].left(200).toStdString();
        EXPECT_EQ(userFile(), dictBefore) << says.toStdString();
        EXPECT_TRUE(ButtonImportCustWbFromJSON(*d)->isEnabled());
    }

    const QString out = f.dir.filePath(QStringLiteral("export.json"));
    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    f.dialogs.answerSaveFile(out);
    ButtonExportCustWbToJSON(*d)->click();
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 2);
    // Only the beginning is compared, since the time taken differs from run to run.
    EXPECT_TRUE(f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("Fertig! - Benötigte Zeit: ")));
    QFile exported(out);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The word imported above must come out as plain UTF-8 and not as an escape sequence.
    EXPECT_TRUE(exported.readAll().contains("\"D\":\"Straße\""));
    EXPECT_TRUE(ProgressBarCustWbJsonExport(*d)->isHidden());
}

namespace {

// A document for the import, written beside the program folder.
QString writeDocument(SettingsFixture& f, const QByteArray& bytes) {
    const QString in = f.dir.filePath(QStringLiteral("web.json"));
    QFile file(in);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return in;
}

} // namespace

// The overlay stands before the document is read, and the export's bar
// follows the records; a failed export names its cause instead of
// "Fertig!".
TEST(DictionariesPage, ExchangeShowsProgressFirstAndNamesAFailedExport) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    shell::DictionariesPage* d = w->dictionariesPage();
    w->PanelWoerterbuchZeigen();
    const QString in = writeDocument(f, "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[{\"A\":1,"
                                           "\"B\":\"n\"}],\"cuWB\":[{\"A\":4,\"D\":\"Haus\"}],\"cuWBKuerzel\":[]}");
    // What the first pass of the event loop inside the import shows.
    QString firstLabel;
    QTimer first;
    first.setSingleShot(true);
    QObject::connect(&first, &QTimer::timeout, [&] {
        firstLabel = PanelProgress(*w)->isVisible() ? LabelProgressTeil(*PanelProgress(*w))->text() : QStringLiteral("-");
    });
    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    f.dialogs.answerOpenFile(in);
    // Started directly before the click so that no earlier pass of the event loop can use up the
    // single shot. It can fire during the click only because the import lets events through while
    // it works.
    first.start(0);
    ButtonImportCustWbFromJSON(*d)->click();
    EXPECT_EQ(firstLabel, QStringLiteral("Datei prüfen:"));

    int largestMax = 0;
    // Fires on each pass of the event loop and remembers the largest maximum seen, because the bar
    // is hidden again by the time click() returns. A bar shown even briefly with a maximum above
    // the number of records would fail the check below.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ProgressBarCustWbJsonExport(*d)->isVisible())
            largestMax = std::max(largestMax, ProgressBarCustWbJsonExport(*d)->maximum());
    });
    watch.start(0);
    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    f.dialogs.answerSaveFile(f.dir.filePath(QStringLiteral("export.json")));
    ButtonExportCustWbToJSON(*d)->click();
    watch.stop();
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 2);
    EXPECT_TRUE(f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("Fertig! - Benötigte Zeit: ")));
    EXPECT_EQ(largestMax, 1 + 1 + 1);  // the version, the note, the headword

    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    // The folder "fehlt" is never created, so the target cannot be opened for writing.
    f.dialogs.answerSaveFile(f.dir.filePath(QStringLiteral("fehlt/export.json")));
    ButtonExportCustWbToJSON(*d)->click();
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 2);
    EXPECT_EQ(f.dialogs.dialogTexts()[1], QStringLiteral("Die Datei [export.json] konnte nicht geschrieben werden: Der "
                                                         "Ordner oder die Datei fehlt. Die bisherige Datei bleibt "
                                                         "unverändert."));
    // A failed export must tidy up like a successful one, or the page would keep a stale bar and a
    // dead button.
    EXPECT_TRUE(ProgressBarCustWbJsonExport(*d)->isHidden());
    EXPECT_TRUE(ButtonExportCustWbToJSON(*d)->isEnabled());
}

// Another program holds the user dictionary: the import ends with one German
// message that says so, not SQLite's words in two boxes.
TEST(DictionariesPage, ALockedUserDictionaryGivesOneMessage) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    shell::DictionariesPage* d = w->dictionariesPage();
    w->PanelWoerterbuchZeigen();
    const QString in = writeDocument(f, "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[{\"A\":1,"
                                           "\"B\":\"n\"}],\"cuWB\":[],\"cuWBKuerzel\":[]}");
    // A second connection to the same file plays the other program.
    auto other = store::Database::open(f.folder() + UserDictionaryFileName);
    ASSERT_TRUE(other.ok());
    // EXCLUSIVE takes the lock at once, whereas a plain BEGIN would take none until the first
    // access. It is held until the import has ended.
    ASSERT_TRUE(other.value()->exec(QStringLiteral("BEGIN EXCLUSIVE")).ok());
    f.dialogs.clear();
    f.dialogs.answerYesNo(true);
    f.dialogs.answerOpenFile(in);
    ButtonImportCustWbFromJSON(*d)->click();
    const QStringList texts = f.dialogs.dialogTexts();
    // One text before the import and one message after it; a second error box would make three.
    ASSERT_EQ(texts.size(), 2) << qPrintable(texts.join(QStringLiteral(" | ")));
    EXPECT_EQ(texts[1], DatabaseLockedMessage);
    ASSERT_TRUE(other.value()->exec(QStringLiteral("ROLLBACK")).ok());
}

TEST(SettingsPage, ManualPickerWritesTheQuotedFileOnlyOnChange) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    // The blank in the folder name puts the quoting of the stored path to work.
    const QString manual = f.dir.filePath(QStringLiteral("Hand buch/handbuch.htm"));
    // QFile creates files but not folders, so the folder has to exist first. The manual itself
    // stays empty, since only its path is of interest here.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).absolutePath()));
    {
        QFile file(manual);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto w = f.start();
    shell::SettingsPage* p = w->settingsPage();
    EXPECT_EQ(ComboBoxEinstUIHandbuch(*p)->currentText(), QStringLiteral("<Verzeichnis wählen>"));

    f.dialogs.clear();
    f.dialogs.answerOpenFile(manual);
    ComboBoxEinstUIHandbuch(*p)->showPopup();
    EXPECT_EQ(f.dialogs.dialogTexts(),
              QStringList{"Bitte wählen Sie im nächsten Dialog die Datei des Offline-Handbuchs [handbuch.htm] aus."});
    const QByteArray written = QByteArray("[Handbuch]\r\nOffline=") + quotedPath(manual).toUtf8() + "\r\n";
    EXPECT_EQ(f.ini(), written);
    EXPECT_EQ(ComboBoxEinstUIHandbuch(*p)->currentText(), manual);
    EXPECT_EQ(w->settings().OfflineManualPath, manual);

    // The same file again writes nothing.
    f.dialogs.clear();
    f.dialogs.answerOpenFile(manual);
    ComboBoxEinstUIHandbuch(*p)->showPopup();
    EXPECT_EQ(f.ini(), written);

    w.reset();
    w = f.start();
    EXPECT_EQ(ComboBoxEinstUIHandbuch(*w->settingsPage())->currentText(), manual);
    // Reading the stored path back at the start must not write it again in another form.
    EXPECT_EQ(f.ini(), written);
}
// A wheel turn over a pop-up of the page is the page's unless the pop-up has the focus.
TEST(SettingsPage, TheWheelChangesOnlyAFocusedPopUp) {
    SettingsFixture f;
    ASSERT_TRUE(copyBundledDatabases(f.folder()).ok());
    auto w = f.start();
    w->PanelEinstellungenZeigen();
    auto* box = PopupBoxEinstUILayout(*w->settingsPage());
    // Sends the box one notch of the wheel, with -120 meaning towards the user, which moves a
    // combo box on to its next item. The result tells whether the event was accepted.
    auto turn = [&] {
        QWheelEvent e(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &e);
        return e.isAccepted();
    };
    // Qt::WheelFocus consists of several bits (15) and contains those of StrongFocus (11), so the
    // masked value is compared with the whole; a test for non-zero would also reject StrongFocus.
    // With WheelFocus the turn itself could give the box the focus and defeat the rule.
    EXPECT_NE(box->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    EXPECT_FALSE(turn());
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_TRUE(f.ini().isEmpty());
    box->setFocus(Qt::MouseFocusReason);
    // The return value is left aside, as the effect counts: the index moves from 0 to 1, and the
    // setting is written just as for a choice from the list.
    turn();
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(f.ini().contains("Layout=dunkel"));
}
