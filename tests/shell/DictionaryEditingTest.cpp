/*
 * Drives the dictionary mask of a complete main window over a temporary copy of the bundled
 * databases, with scripted dialogs in place of message boxes. EditFixture starts the window and
 * waits for its background load, and its helpers search a word and check a code, which must come
 * before pressing the new or save button. Pressing either opens the note panel, and closing that
 * panel is what writes the entry. Results are read from the widgets and, for stored rows, by SQL
 * through a second connection to the user dictionary. Further tests cover the language, country
 * and region fields, the key commands and the retry timers.
 */
#include "ShellFakes.h"

#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "common/Constants.h"
#include "shell/ComboEdit.h"
#include "shell/LanguageFields.h"
#include "shell/NotePanel.h"
#include "shell/OutlineGrid.h"
#include "shell/SettingsPage.h"
#include "shell/TransferPage.h"
#include "shell/WordSearchPage.h"
#include "store/Database.h"

using namespace qw;
using namespace qw::test;

namespace {

// Members are destroyed in reverse order: the window goes first, then the dialogs it points to,
// then the directory holding its databases. Keep w declared after both. page and notes are plain
// pointers into the window and own nothing.
struct EditFixture {
    QTemporaryDir dir;
    ScriptedUi dialogs;
    std::unique_ptr<shell::MainWindow> w;
    shell::WordSearchPage* page = nullptr;
    shell::NotePanel* notes = nullptr;
    // Ends in a slash because file names are appended to it directly.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    // A constructor cannot use the ASSERT macros, as they return from the function. A failed step
    // here is reported and the construction runs on, so tests check pointers such as notes
    // themselves.
    EditFixture() {
        // The words taught below must be unknown to the dictionary.
        EXPECT_TRUE(copyBundledDatabases(folder(), MainDictionary::HandWrittenOnly).ok());
        dialogs.allowDefaultAnswers(true);
        shell::AppContext ctx;
        ctx.programFolder = folder();
        ctx.dialogs = &dialogs;
        ctx.previewFactory = shell::recordingPreviewFactory();
        w = std::make_unique<shell::MainWindow>(ctx);
        w->show();
        // A widget has keyboard focus only inside the active window, and several tests check
        // hasFocus() or rely on a field noticing that it lost focus.
        QApplication::setActiveWindow(w.get());
        // Both conditions are needed: the load task must have ended and the panel lying over the
        // window must be gone before the pages are used.
        EXPECT_TRUE(waitUntil([&] { return w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && PanelHintergrund(*w)->isHidden(); }, 20000));
        // The end of the load has been handled: the lists are in their boxes.
        EXPECT_TRUE(waitUntil(
            [&] { return PopupBoxWoerterOhneKuerzel_MTUE(*w->transferPage())->isEnabledTo(w->transferPage()); }, 2000));
        page = w->wordSearchPage();
        // More than one entry means that the languages have arrived and not just a single first
        // line.
        EXPECT_TRUE(waitUntil([&] { return ComboEditSprache(*page)->count() > 1; }, 2000));
        // findChild gives null when no such child exists, which is why panelOpen() tests the
        // pointer.
        notes = w->findChild<shell::NotePanel*>(QStringLiteral("PanelKommentar"));
        w->PanelWortSuchenZeigen();
    }

    // The user dictionary through a connection of its own.
    QString one(const QString& sql) {
        // Opened anew for each query, so it sees what the window has committed, not what it merely
        // holds in memory. If opening fails, the error text is returned and shows up in the failed
        // comparison.
        auto db = store::Database::open(folder() + UserDictionaryFileName, store::Database::Mode::ReadOnly);
        if (!db) return db.error();
        auto st = db.value()->prepare(sql);
        // An empty result gives a visible marker, so it cannot be mistaken for a stored empty
        // string.
        return st.step() ? st.text(0) : QStringLiteral("<none>");
    }

    // Calls the start handler directly instead of sending Enter. Tests read the grid straight
    // after this returns, so the search has to deliver its rows before the handler ends.
    void search(const QString& word) {
        ComboEditSuchfeld(*page)->setText(word);
        ButtonWortSuchenStartClick(*page);
    }
    // Types and checks a code, which unlocks saving.
    void checkedCode(const QString& code) {
        // setText() does not count as typing, so the check is started by hand in the next step.
        EditStenokuerzel(*page)->setText(code);
        MaskeWortSuchen_StenogrammKontrolle(*page);
    }
    // isVisible() also needs visible parents, so this works only because the constructor has shown
    // the window.
    bool panelOpen() const { return notes && notes->isVisible(); }
};

} // namespace

// Follows one entry through its whole life: created with a note, changed with the note kept,
// changed with it removed, changed without one, and deleted. Each stage starts from the row the
// previous one left, so the blocks cannot be reordered.
TEST(DictionaryEditing, NewChangeAndDeleteThroughTheMask) {
    EditFixture f;
    ASSERT_TRUE(f.notes);
    f.search(QStringLiteral("Sitzung"));
    f.checkedCode(QStringLiteral("s iz .ung"));
    ASSERT_TRUE(ButtonEintragNeu(*f.page)->isEnabled());
    ButtonEintragNeu(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    EXPECT_EQ(EditKommentar(*f.notes)->text(), QString());

    // A typed note with runs of blanks, taken with Enter.
    QTest::keyClicks(EditKommentar(*f.notes), QStringLiteral("  eine   Notiz "));
    // The stored note is expected as "eine Notiz": blanks at both ends are dropped and the three
    // in the middle shrink to one.
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Return);
    EXPECT_FALSE(f.panelOpen());
    // In SQL a NULL in any joined part would make the whole string NULL, so this also proves that
    // all the columns are filled; the country is a single blank. The ending "-100" is the three
    // level columns run together, -1, 0 and 0, not one number.
    EXPECT_EQ(f.one(QStringLiteral("SELECT k.Kuerzel || '|' || n.Notiz || '|' || k.Sprache || '|' || k.Land || '|' || "
                                   "k.Stufe1 || k.Stufe2 || k.Stufe3 FROM cuWB w JOIN cuWBKuerzel k ON k.lfd_Nr_WB = "
                                   "w.lfd_Nr JOIN cuWBNotizen n ON n.lfd_Nr = k.lfd_Nr_Notiz WHERE w.Wort = 'Sitzung'")),
              QStringLiteral("s iz .ung|eine Notiz|deu| |-100"));
    // The search ran again and lists the new row.
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowAt(0)->id().left(3), QStringLiteral("CU_"));

    // A change of the selected row, saved with Esc: the row's note goes
    // only when the user says so.
    const QString question = QStringLiteral("Der Eintrag hat den Kommentar [eine Notiz].\n\nSoll der Kommentar entfernt werden?");
    // The order matters: keeping comes first, because after the note is removed there is nothing
    // left to ask about.
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "kept");
        // Dropping the choice first makes choosing row 0 a real change, even if the search had
        // already selected it.
        StringGridStenokuerzel(*f.page)->chooseRow(-1);
        StringGridStenokuerzel(*f.page)->chooseRow(0);
        // Each pass uses a different code, so the query at the end proves that this very save
        // reached the table.
        f.checkedCode(remove ? QStringLiteral("s iz .ung .e") : QStringLiteral("s iz .ung .i"));
        ASSERT_TRUE(ButtonEintragSpeichern(*f.page)->isEnabled());
        ButtonEintragSpeichern(*f.page)->click();
        ASSERT_TRUE(f.panelOpen());
        // Cleared before the answer is set, so the list compared below holds just what the Esc key
        // brings up.
        f.dialogs.clear();
        f.dialogs.answerYesNo(remove);
        // Esc does not cancel: it closes the panel without a new note, and the changed code is
        // still saved.
        QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Escape);
        EXPECT_FALSE(f.panelOpen());
        EXPECT_EQ(f.dialogs.dialogTexts(), QStringList{question});
        // The number after the bar is the link to the note: still 1 when the user answered No, and
        // 0, meaning no note, after Yes.
        EXPECT_EQ(f.one(QStringLiteral("SELECT Kuerzel || '|' || lfd_Nr_Notiz FROM cuWBKuerzel")),
                  remove ? QStringLiteral("s iz .ung .e|0") : QStringLiteral("s iz .ung .i|1"));
    }
    // A row without a note asks nothing.
    StringGridStenokuerzel(*f.page)->chooseRow(-1);
    // The last pass of the loop left this row with note number 0, so Esc now has no question to
    // raise.
    StringGridStenokuerzel(*f.page)->chooseRow(0);
    f.checkedCode(QStringLiteral("s iz .ung .o"));
    ButtonEintragSpeichern(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    f.dialogs.clear();
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Escape);
    EXPECT_FALSE(f.panelOpen());
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty());
    // Still one row after three changes: saving updates the chosen row and does not add another.
    EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")), QStringLiteral("1"));

    // Delete: No keeps the row, Yes removes it with its headword; the note stays.
    ASSERT_GE(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    StringGridStenokuerzel(*f.page)->chooseRow(0);
    ASSERT_TRUE(ButtonEintragLoeschen(*f.page)->isEnabled());
    f.dialogs.answerYesNo(false);
    ButtonEintragLoeschen(*f.page)->click();
    EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")), QStringLiteral("1"));
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    // The row is chosen again, so the second attempt does not depend on what the refused delete
    // left selected.
    StringGridStenokuerzel(*f.page)->chooseRow(0);
    f.dialogs.answerYesNo(true);
    ButtonEintragLoeschen(*f.page)->click();
    EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM cuWBKuerzel")), QStringLiteral("0"));
    EXPECT_EQ(f.one(QStringLiteral("SELECT count(*) FROM cuWB")), QStringLiteral("0"));
    // The note outlives the entry, although no row refers to it any more.
    EXPECT_EQ(f.one(QStringLiteral("SELECT Notiz FROM cuWBNotizen")), QStringLiteral("eine Notiz"));
    EXPECT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 0);
    // Holds the questions of both delete attempts, since nothing was cleared in between; the last
    // one belongs to the confirmed delete.
    const QStringList asked = f.dialogs.dialogTexts();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Stenogramm-Eintrag wirklich löschen?\n\n-->  [Cust | deu |")))
        << asked.last().toStdString();
}

// Tries every way of confirming the panel. Refused attempts must leave it open, so the first entry
// stays pending until "Plural" is typed; the later entries then depend on that note being stored.
TEST(DictionaryEditing, NotePanelChoices) {
    EditFixture f;
    ASSERT_TRUE(f.notes);
    f.search(QStringLiteral("Sitzung"));
    f.checkedCode(QStringLiteral("s iz .ung"));
    ButtonEintragNeu(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    // Down with an empty list and Enter with an empty text keep the panel open.
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Down);
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Return);
    EXPECT_TRUE(f.panelOpen());
    // Exactly one message, the one from Enter; Down on an empty list stays silent.
    EXPECT_EQ(f.dialogs.dialogTexts(), QStringList{QStringLiteral("Bitte geben Sie einen Kommentar ein.")});
    // Enter on the panel with nothing typed and nothing chosen says what to do.
    f.dialogs.clear();
    // The key goes to the panel itself, not to its text field, and leads to a different message
    // from the one above.
    QTest::keyClick(f.notes, Qt::Key_Return);
    EXPECT_TRUE(f.panelOpen());
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("Bitte geben Sie einen neuen Kommentar ein")));
    // So does the list's button when nothing in the list is chosen.
    f.dialogs.clear();
    // Enabled by hand, because click() on a disabled button does nothing and the handler's own
    // check would not be reached.
    ButtonKommentarBisher(*f.notes)->setEnabled(true);
    ButtonKommentarBisher(*f.notes)->click();
    EXPECT_TRUE(f.panelOpen());
    EXPECT_EQ(f.dialogs.dialogTexts().size(), 1);
    f.dialogs.clear();
    QTest::keyClicks(EditKommentar(*f.notes), QStringLiteral("Plural"));
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Return);
    EXPECT_FALSE(f.panelOpen());

    // The second entry lists that note; the list's note is taken from the panel with Enter.
    f.search(QStringLiteral("Sitzungen"));
    f.checkedCode(QStringLiteral("s iz .ung en"));
    ButtonEintragNeu(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    // The list of earlier notes may fill after the panel has opened, so the test waits for its one
    // row before pressing Down.
    ASSERT_TRUE(waitUntil([&] { return StringGridKommentar(*f.notes)->model()->rowCount() == 1; }, 5000));
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Down);
    // Moving into the list switches the buttons: the existing note can be taken and a new one
    // cannot, which decides what Enter on the panel does.
    EXPECT_TRUE(ButtonKommentarBisher(*f.notes)->isEnabled());
    EXPECT_FALSE(ButtonKommentarNeu(*f.notes)->isEnabled());
    QTest::keyClick(f.notes, Qt::Key_Return);
    EXPECT_FALSE(f.panelOpen());
    // Reads as distinct notes over entries: "1/2" means that both entries point to the same note
    // row.
    EXPECT_EQ(f.one(QStringLiteral("SELECT count(DISTINCT lfd_Nr_Notiz) || '/' || count(*) FROM cuWBKuerzel")),
              QStringLiteral("1/2"));

    // A typed note equal to the stored one reuses it; one differing in case is new.
    for (const QString& note : {QStringLiteral("Plural"), QStringLiteral("plural")}) {
        f.search(QStringLiteral("Sitzung"));
        f.checkedCode(QStringLiteral("s iz .ung"));
        ButtonEintragNeu(*f.page)->click();
        ASSERT_TRUE(f.panelOpen());
        EditKommentar(*f.notes)->setText(note);
        // The text was set by code and not typed, so the button is enabled here instead of relying
        // on the panel to do it.
        ButtonKommentarNeu(*f.notes)->setEnabled(true);
        ButtonKommentarNeu(*f.notes)->click();
        EXPECT_FALSE(f.panelOpen());
    }
    // The inner query sorts by number to give the joined text a fixed order. Had the first pass
    // stored a copy, the result would be "Plural|Plural|plural".
    EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(Notiz, '|') FROM (SELECT Notiz FROM cuWBNotizen ORDER BY lfd_Nr)")),
              QStringLiteral("Plural|plural"));
}

// A save writes only to the row of the word the search field shows.
TEST(DictionaryEditing, ASaveGoesOnlyToTheRowOfTheWordShown) {
    EditFixture f;
    f.search(QStringLiteral("Sitzung"));
    f.checkedCode(QStringLiteral("s iz .ung"));
    ButtonEintragNeu(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Escape);
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    // The search run after the save has loaded the new row, so there is a chosen row that the next
    // step can lose.
    ASSERT_FALSE(SelectedOutlineId(*f.page).isEmpty());

    // Another word typed into the search field, without Enter: the loaded
    // row is let go, and the checked code can only be a new entry.
    ComboEditSuchfeld(*f.page)->setFocus();
    // Selecting everything makes the typed letters replace the old word. Real key presses are
    // used, since letting go of the row is a reaction to typing.
    ComboEditSuchfeld(*f.page)->selectAll();
    QTest::keyClicks(ComboEditSuchfeld(*f.page), QStringLiteral("Apfelkuchen"));
    f.checkedCode(QStringLiteral("a pf"));
    EXPECT_TRUE(SelectedOutlineId(*f.page).isEmpty());
    EXPECT_FALSE(ButtonEintragSpeichern(*f.page)->isEnabled());
    EXPECT_TRUE(ButtonEintragNeu(*f.page)->isEnabled());

    // The row picked again in the grid: the change is refused while the
    // field shows another word.
    f.dialogs.clear();
    StringGridStenokuerzel(*f.page)->chooseRow(-1);
    StringGridStenokuerzel(*f.page)->chooseRow(0);
    f.checkedCode(QStringLiteral("a pf"));
    // The save button is enabled at this point, so the refusal has to come from the click and not
    // from a greyed-out button.
    ASSERT_TRUE(ButtonEintragSpeichern(*f.page)->isEnabled());
    ButtonEintragSpeichern(*f.page)->click();
    EXPECT_FALSE(f.panelOpen());
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("Der gewählte Eintrag gehört zum Stichwort [Sitzung]")))
        << f.dialogs.dialogTexts()[0].toStdString();
    // The refusal also puts the focus in the field that has to be corrected.
    EXPECT_TRUE(ComboEditSuchfeld(*f.page)->hasFocus());
    // Lists all entries of the user dictionary, so it shows both that Sitzung kept its code and
    // that nothing was stored for Apfelkuchen.
    EXPECT_EQ(f.one(QStringLiteral("SELECT group_concat(w.Wort || '=' || k.Kuerzel, '|') FROM cuWB w JOIN cuWBKuerzel k "
                                   "ON k.lfd_Nr_WB = w.lfd_Nr")),
              QStringLiteral("Sitzung=s iz .ung"));
}

// Covers checks that stop the user early: no level ticked when saving, and an unknown language
// when the focus leaves its field. The language checks react to a change of focus, so each field
// is focused first and then left.
TEST(DictionaryEditing, ChecksBeforeSavingAndLeavingTheLanguageFields) {
    EditFixture f;
    f.search(QStringLiteral("Sitzung"));
    f.checkedCode(QStringLiteral("s iz .ung"));
    CheckBoxStufe1(*f.page)->setChecked(false);
    CheckBoxStufe2(*f.page)->setChecked(false);
    CheckBoxStufe3(*f.page)->setChecked(false);
    ButtonEintragNeu(*f.page)->click();
    EXPECT_FALSE(f.panelOpen());
    // value(0) gives an empty string for an empty list, so a missing message fails the comparison
    // instead of crashing.
    EXPECT_EQ(f.dialogs.dialogTexts().value(0), QStringLiteral("Bitte wählen Sie eine Steno-Stufe aus."));

    // Leaving the language field with a code that is no language: the
    // message, then the focus back in the field with its text selected.
    f.dialogs.clear();
    ComboEditSprache(*f.page)->setFocus();
    ComboEditSprache(*f.page)->setEditText(QStringLiteral("XX"));
    EditStenokuerzel(*f.page)->setFocus();
    EXPECT_TRUE(waitUntil([&] { return !f.dialogs.dialogTexts().isEmpty(); }, 2000));
    // "XX" was entered, but both the message and the field show "xx": the code is put in lower
    // case before it is looked up.
    EXPECT_EQ(f.dialogs.dialogTexts(),
              QStringList{QStringLiteral("Die Sprache [xx] konnte in der Liste der Sprachen nicht gefunden werden.")});
    EXPECT_EQ(ComboEditSprache(*f.page)->currentText(), QStringLiteral("xx"));
    EXPECT_TRUE(waitUntil([&] { return ComboEditSprache(*f.page)->hasFocus(); }, 2000));
    ComboEditSprache(*f.page)->setEditText(QStringLiteral("deu - German"));
    EditStenokuerzel(*f.page)->setFocus();
    // Gives a delayed message the chance to appear, so that the count of one below means that "deu
    // - German" was accepted and cut to "deu".
    QApplication::processEvents();
    EXPECT_EQ(ComboEditSprache(*f.page)->currentText(), QStringLiteral("deu"));
    EXPECT_EQ(f.dialogs.dialogTexts().size(), 1);

    // The transfer page's second language names itself.
    f.dialogs.clear();
    // The transfer page has to be showing, as a widget on a hidden page cannot take the focus.
    f.w->PanelTextUebertragenZeigen();
    QComboBox* second = ComboEditSprache2_MTUE(*f.w->transferPage());
    second->setFocus();
    second->setEditText(QStringLiteral("q"));
    MemoKurztext_MTUE(*f.w->transferPage())->setFocus();
    EXPECT_TRUE(waitUntil([&] { return !f.dialogs.dialogTexts().isEmpty(); }, 2000));
    EXPECT_EQ(f.dialogs.dialogTexts().value(0),
              QStringLiteral("Die Sprache 2 [q] konnte in der Liste der Sprachen nicht gefunden werden."));
    second->setEditText(QStringLiteral("deu"));
}

TEST(DictionaryEditing, KeyCommandsAndTheWordList) {
    EditFixture f;
    f.search(QStringLiteral("Haus"));
    QLineEdit* code = EditStenokuerzel(*f.page);
    QLineEdit* word = ComboEditSuchfeld(*f.page);
    // The starting state is remembered because the shortcut toggles the box, whichever way it was
    // set.
    const bool grund = CheckBoxGrundlinien(*f.page)->isChecked();
    QTest::keyClick(code, Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(CheckBoxGrundlinien(*f.page)->isChecked(), grund);
    QTest::keyClick(word, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(RadioButtonZoom1(*f.page)->isChecked());
    f.dialogs.clear();
    StringGridStenokuerzel(*f.page)->chooseRow(-1);
    // With the buttons disabled and no row chosen, Ctrl+L and Ctrl+N must still answer with the
    // reason, in the order of the keys, rather than do nothing.
    for (QToolButton* b : {ButtonEintragLoeschen(*f.page), ButtonEintragNeu(*f.page), ButtonEintragSpeichern(*f.page)})
        b->setEnabled(false);
    QTest::keyClick(code, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.dialogTexts(),
              (QStringList{QStringLiteral("Bitte wählen Sie vor dem Löschen einen Eintrag in der Kürzelliste."),
                           QStringLiteral("Bitte prüfen Sie vor dem Speichern, ob das Kürzel ein gültiges Stenogramm ergibt.")}));

    // A typed blank becomes "_" with the caret in place.
    word->clear();
    QTest::keyClicks(word, QStringLiteral("guten tag"));
    EXPECT_EQ(word->text(), QStringLiteral("guten_tag"));
    // The caret stands at the end: five letters, the underscore and three letters make 9.
    EXPECT_EQ(word->cursorPosition(), 9);

    // Enter fills the word list off the main thread; a short text does not filter.
    auto* list = qobject_cast<shell::ComboEdit*>(word);
    ASSERT_TRUE(list);
    auto* counter = f.w->findChild<QLabel*>(QStringLiteral("LabelErgebnisAnzahl"));
    ASSERT_TRUE(counter);
    word->setText(QStringLiteral("a"));
    QTest::keyClick(word, Qt::Key_Return);
    // Checked without waiting: a text that is too short puts this line in the list at once.
    EXPECT_EQ(list->items(), QStringList{QStringLiteral("<Stichwort zu kurz (mind. 2 Zeichen)>")});
    word->setText(QStringLiteral("aber"));
    QTest::keyClick(word, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list->items().contains(QStringLiteral("aber")); }, 5000));
    EXPECT_EQ(list->items().value(list->currentIndex()), QStringLiteral("aber"));
    // The part after the slash is the number of entries in the list.
    EXPECT_TRUE(counter->text().endsWith(QStringLiteral("/") + QString::number(list->count())));
    word->setText(QStringLiteral("qqxz"));
    QTest::keyClick(word, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list->items() == QStringList{QStringLiteral("<keine Übereinstimmungen>")}; }, 5000));
    // The list holds one line, the "no matches" text, but the counter says 0 because that line is
    // not a hit.
    EXPECT_EQ(counter->text(), QStringLiteral("0"));
}

// A request that meets a running filter waits for its retry timer, is
// re-issued once the filter has ended, and the timer then stops.
TEST(DictionaryEditing, RetryTimersReissueTheWaitingRequestAndStop) {
    EditFixture f;
    auto* lists = f.w->findChild<shell::LanguageFields*>();
    ASSERT_TRUE(lists);
    QComboBox* land = ComboEditLand(*f.page);
    // The full number of countries, used below to recognise that the list has been filtered.
    const int allCountries = land->count();
    lists->flags().FilterBusy = true;  // as while another list filter runs
    land->setFocus();
    land->setEditText(QStringLiteral("dk"));
    QTest::keyClick(land, Qt::Key_Return);
    // The code is put in upper case at once, even though the filter itself has to wait.
    EXPECT_EQ(land->currentText(), QStringLiteral("DK"));
    EXPECT_TRUE(TimerSpracheSuchen(*f.w)->isActive());
    // It keeps retrying while the filter runs.
    EXPECT_FALSE(waitUntil([&] { return !TimerSpracheSuchen(*f.w)->isActive(); }, 60));
    lists->flags().FilterBusy = false;
    // Waits for the shorter list and also for the flag to drop, so the checks do not read a list
    // while a filter is running.
    ASSERT_TRUE(waitUntil([&] { return land->count() != allCountries && !lists->flags().FilterBusy; }, 5000));
    EXPECT_EQ(land->itemText(0), QStringLiteral("---"));
    // The typed "dk" has now become the full entry, found by the two-letter code in its brackets.
    EXPECT_TRUE(land->currentText().startsWith(QStringLiteral("DNK [DK]"))) << land->currentText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !TimerSpracheSuchen(*f.w)->isActive(); }, 1000));
    land->hidePopup();

    // The word field's timer re-issues with the field's current text.
    auto* list = qobject_cast<shell::ComboEdit*>(ComboEditSuchfeld(*f.page));
    lists->flags().FilterBusy = true;
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("zzzz"));
    QTest::keyClick(ComboEditSuchfeld(*f.page), Qt::Key_Return);
    EXPECT_TRUE(TimerWortSuchen(*f.w)->isActive());
    // The text changes while the request for "zzzz" is waiting. Finding "aber" in the list proves
    // that the retry reads the field again.
    ComboEditSuchfeld(*f.page)->setText(QStringLiteral("aber"));
    lists->flags().FilterBusy = false;
    ASSERT_TRUE(waitUntil([&] { return list->items().contains(QStringLiteral("aber")); }, 5000));
    EXPECT_FALSE(TimerWortSuchen(*f.w)->isActive());
}

// The language field's list preselects the typed code and leaves the code when it closes.
TEST(DictionaryEditing, LanguageListOpensAndCloses) {
    EditFixture f;
    QComboBox* sprache = ComboEditSprache(*f.page);
    ASSERT_GT(sprache->count(), 1);
    int deu = -1;
    for (int i = 0; i < sprache->count(); ++i)
        if (sprache->itemText(i).startsWith(QStringLiteral("deu"))) deu = i;
    ASSERT_GE(deu, 0);
    // With no entry selected and just the text set, the index checked after opening can only come
    // from matching that text.
    sprache->setCurrentIndex(-1);
    sprache->setEditText(QStringLiteral("deu - German"));
    sprache->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(sprache->currentIndex(), deu);
    sprache->hidePopup();
    EXPECT_TRUE(waitUntil([&] { return sprache->currentText() == QStringLiteral("deu"); }, 2000))
        << sprache->currentText().toStdString();
}

// Checks that country and region survive saving, loading and changing, and then what happens with
// a region that does not fit the country.
TEST(DictionaryEditing, ALoadedRowKeepsItsRegionThroughAChange) {
    EditFixture f;
    ASSERT_TRUE(f.notes);
    // Selects the first entry that begins with the given text and reports whether there was one.
    // The blank in "BY " keeps a longer code with the same start from matching.
    auto pick = [](QComboBox* box, const QString& start) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(start)) {
                box->setCurrentIndex(i);
                return true;
            }
        return false;
    };
    f.search(QStringLiteral("Sitzung"));
    ASSERT_TRUE(pick(ComboEditLand(*f.page), QStringLiteral("DEU")));
    // The region list depends on the country, so the country has to be picked first.
    ASSERT_TRUE(ComboBoxRegion(*f.page)->isEnabled());
    ASSERT_TRUE(pick(ComboBoxRegion(*f.page), QStringLiteral("BY ")));
    f.checkedCode(QStringLiteral("s iz .ung"));
    ASSERT_TRUE(ButtonEintragNeu(*f.page)->isEnabled());
    ButtonEintragNeu(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Escape);
    // Just the codes are stored, not the full texts of the list entries.
    EXPECT_EQ(f.one(QStringLiteral("SELECT Land || '|' || Region FROM cuWBKuerzel")), QStringLiteral("DEU|BY"));

    // The search that follows loads the row with its region, not the preset one.
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    EXPECT_TRUE(ComboBoxRegion(*f.page)->currentText().startsWith(QStringLiteral("BY ")))
        << ComboBoxRegion(*f.page)->currentText().toStdString();
    StringGridStenokuerzel(*f.page)->clearSelection();
    StringGridStenokuerzel(*f.page)->chooseRow(-1);
    StringGridStenokuerzel(*f.page)->chooseRow(0);
    EXPECT_TRUE(ComboBoxRegion(*f.page)->currentText().startsWith(QStringLiteral("BY ")));
    f.checkedCode(QStringLiteral("s iz .ung .e"));
    ASSERT_TRUE(ButtonEintragSpeichern(*f.page)->isEnabled());
    ButtonEintragSpeichern(*f.page)->click();
    ASSERT_TRUE(f.panelOpen());
    QTest::keyClick(EditKommentar(*f.notes), Qt::Key_Escape);
    EXPECT_EQ(f.one(QStringLiteral("SELECT Kuerzel || '|' || Land || '|' || Region FROM cuWBKuerzel")),
              QStringLiteral("s iz .ung .e|DEU|BY"));

    // A stored region the country does not have: entry 0 and the warning.
    {
        // The block closes this writing connection before the window reads the dictionary again.
        auto db = store::Database::open(f.folder() + UserDictionaryFileName, store::Database::Mode::ReadWrite);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db.value()->exec(QStringLiteral("UPDATE cuWBKuerzel SET Region = 'QQ'")).ok());
    }
    f.search(QStringLiteral("Sitzung"));
    ASSERT_EQ(StringGridStenokuerzel(*f.page)->rowCount(), 1);
    EXPECT_EQ(ComboBoxRegion(*f.page)->currentIndex(), 0);
    // The dialogs are not cleared in this test, so the warning is looked for among all texts so
    // far.
    EXPECT_TRUE(f.dialogs.dialogTexts().contains(QStringLiteral("Bitte wählen Sie eine gültige Region aus!")));
}

TEST(DictionaryEditing, TheSettingsRegionsReachTheWordSearch) {
    EditFixture f;
    shell::SettingsPage* settings = f.w->settingsPage();
    ASSERT_TRUE(settings);
    auto choose = [](QComboBox* box, const QString& start) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(start)) {
                box->setCurrentIndex(i);
                // setCurrentIndex() does not send activated(), which Qt reserves for a choice by
                // the user, so it is sent by hand to imitate one.
                emit box->activated(i);
                return i;
            }
        return -1;
    };
    ASSERT_GE(choose(ComboBoxEinstLand(*settings), QStringLiteral("DEU")), 0);
    QComboBox* region = ComboBoxRegion(*f.page);
    ASSERT_GT(region->count(), 1);
    EXPECT_TRUE(region->isEnabled());
    // Equal lengths support the later check, which compares positions in the two region lists and
    // not their texts.
    EXPECT_EQ(region->count(), ComboBoxEinstRegion(*settings)->count());
    EXPECT_EQ(ComboEditLand(*f.page)->currentText().left(3), QStringLiteral("DEU"));

    // A region chosen in the settings is selected in the word search of the same country.
    const int by = choose(ComboBoxEinstRegion(*settings), QStringLiteral("BY "));
    // The position must not be 0, or the check below could pass without anything having been
    // carried over.
    ASSERT_GT(by, 0);
    EXPECT_EQ(region->currentIndex(), by);
    // Another country in the word search keeps its own region.
    region->setCurrentIndex(0);
    {
        // Blocking the signals changes the country text without the region list being refilled.
        // The entry "BY " or "BE " would still fit, so only the comparison of countries can keep
        // the region at 0.
        const QSignalBlocker keepRegions(ComboEditLand(*f.page));
        ComboEditLand(*f.page)->setEditText(QStringLiteral("AUT [AT]"));
    }
    ASSERT_GT(region->count(), 1);
    choose(ComboBoxEinstRegion(*settings), QStringLiteral("BE "));
    EXPECT_EQ(region->currentIndex(), 0);
}
