// The dictionary maintenance of the word-search page: the entry buttons
// and the note panel's save, the key commands of the search and
// abbreviation fields, the search field's list and the regions of the
// country field.

#include "shell/WordSearchPage.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/LanguageFields.h"
#include "shell/NotePanel.h"
#include "shell/OutlineGrid.h"
#include "shell/PreviewOptionColumn.h"
#include "shell/QuestionHandOver.h"
#include "shell/TaskSlots.h"
#include "store/DataStore.h"
#include "store/UserDictionaryWrites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace qw::shell {
namespace {

constexpr uint White = 0xFFFFFFFF;

// The answer to a key command whose button is still disabled, because the code in the field has
// not passed the check.
const QString kCheckFirst = QStringLiteral("Bitte prüfen Sie vor dem Speichern, ob das Kürzel ein gültiges Stenogramm ergibt.");

} // namespace

// ------------------------------------------------------------ entries

wordsearch::EntryMask WordSearchPage::mask() const {
    // A snapshot of the fields at this moment. The check before the note panel and the save after
    // it each take a fresh one, so the save goes by what the fields hold then.
    wordsearch::EntryMask m;
    m.word = ComboEditSuchfeld->text();
    m.kuerzel = EditStenokuerzel->text();
    m.sprache = ComboEditSprache->currentText();
    m.land = ComboEditLand->currentText();
    m.region = ComboBoxRegion->currentText();
    m.system = m_settings.EinstSchriftSystem;
    // The engine is fixed and does not follow the language chosen in the field.
    m.engine = QStringLiteral("de");
    m.stufe1 = CheckBoxStufe1->isChecked();
    m.stufe2 = CheckBoxStufe2->isChecked();
    m.stufe3 = CheckBoxStufe3->isChecked();
    // These two come from the grid, not from a field the user edits. The loaded headword is the
    // text the rows were searched for, and it can differ from m.word once the search field has
    // been changed.
    m.selectedOutlineId = SelectedOutlineId;
    m.loadedHeadword = GitterStichwort;
    return m;
}

void WordSearchPage::focus(wordsearch::FocusTarget target) {
    switch (target) {
    case wordsearch::FocusTarget::Suchfeld: ComboEditSuchfeld->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Stenokuerzel: EditStenokuerzel->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Sprache: ComboEditSprache->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Land: ComboEditLand->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::None: break;
    }
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelNeu_Vorbereitung() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelNeu_Vorbereitung"), [&] {
        store::DataStore* s = dataStore();
        if (!s) return;
        // An empty result means the entry may go on. A failed check returns before m_mode and the
        // buttons are touched, so the page stays as it was apart from the focus.
        if (const auto failed = wordsearch::checkNewEntry(mask(), s->lists)) {
            failed->kind == wordsearch::DialogKind::Error ? m_ui.error(failed->text) : m_ui.information(failed->text);
            focus(failed->focus);
            return;
        }
        // Nothing is written yet. The mode is remembered here for
        // MaskeWortSuchen_StenokuerzelSpeichern, which runs once the note panel has its note and
        // learns from it whether to add or to change.
        m_mode = wordsearch::EntryMode::New;
        ButtonEintragSpeichern->setEnabled(false);
        ButtonEintragNeu->setEnabled(true);
        AktuelleNotiz = QStringLiteral("...");
        // Number 0 stands for no note: a new entry does not inherit the one of a row chosen
        // before.
        m_notes.setBisherigeNotiz(0, QString());
        if (m_host.showNotePanel) m_host.showNotePanel();
    });
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelAendern_Vorbereitung() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelAendern_Vorbereitung"), [&] {
        store::DataStore* s = dataStore();
        if (!s) return;
        if (const auto failed = wordsearch::checkChangedEntry(mask(), s->lists)) {
            failed->kind == wordsearch::DialogKind::Error ? m_ui.error(failed->text) : m_ui.information(failed->text);
            focus(failed->focus);
            return;
        }
        // As for a new entry, this only prepares the save, but with the mode and the two buttons
        // the other way round.
        m_mode = wordsearch::EntryMode::Change;
        ButtonEintragSpeichern->setEnabled(true);
        ButtonEintragNeu->setEnabled(false);
        // The row's note stays unless the user asks for it to go.
        m_notes.setBisherigeNotiz(GeladeneNotizNr, AktuelleNotiz);
        // Must come after the panel has been given the row's note; the other way round the panel
        // would receive the dots instead of the note.
        AktuelleNotiz = QStringLiteral("...");
        if (m_host.showNotePanel) m_host.showNotePanel();
    });
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelSpeichern(quint32 noteNumber, const QString& note) {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelSpeichern"), [&] {
        store::DataStore* s = dataStore();
        if (!s) return;
        // Emptied before the save, so that a save that writes nothing leaves no older id behind
        // for the next search to pick up.
        ZuletztGespeicherteKuerzelId.clear();
        // Asked once before anything is written, so that the mark and the way out below go by the
        // same answer.
        const bool handOver = this->handOver();
        const wordsearch::EntryMask m = mask();
        store::UserDictionaryWrites writes(*s);
        const wordsearch::SaveOutcome out =
            wordsearch::StenokuerzelSpeichern(m_ui, writes, s->lists, m_mode, m, noteNumber);
        if (!out.written) return;  // the mask stays as it was
        AktuelleNotiz = note;
        if (m_mode == wordsearch::EntryMode::New && !handOver) {
            RectangleSuchfeld->setFillColor(wordsearch::MarkeGruen);
            RectangleStenokuerzel->setFillColor(wordsearch::MarkeGruen);
        }
        if (handOver) {
            // The saved code answers the question, whichever level the run asks for.
            m_questions.ButtonAuswahlKurztextClick(text::trimBlanks(m.kuerzel), false);
            // Returns without a new search: the question has just been answered with the saved
            // code, and the search belongs to the page's own work.
            return;
        }
        // Set right before the search, which copies the id into its request. The search then reads
        // the rows again, so the grid shows the saved state.
        ZuletztGespeicherteKuerzelId = out.changedId;
        MaskeWortSuchen_StichwortSuchen();
    });
}

void WordSearchPage::MaskeWortSuchen_StenokuerzelLoeschen() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelLoeschen"), [&] {
        store::DataStore* s = dataStore();
        OutlineGrid* grid = StringGridStenokuerzel;
        const int row = grid->currentRow();
        const store::AbbreviationRow* chosen = grid->rowAt(row);
        // Without a store or a chosen row there is nothing to delete, and no question is put to
        // the user.
        if (!s || !chosen) return;
        // The confirmation names the row by its cells.
        const QStringList cells = wordsearch::gitterZellen(*chosen).mid(wordsearch::SpalteWbName);
        store::UserDictionaryWrites writes(*s);
        // The row leaves the grid only after this call has succeeded. On false the grid, the mark
        // and the buttons stay untouched.
        if (!wordsearch::StenokuerzelLoeschen(m_ui, writes, chosen->id(), cells)) return;
        grid->removeRowQuietly(row);
        RectangleStenokuerzel->setFillColor(White);
        ButtonEintragLoeschen->setEnabled(false);
        ButtonEintragSpeichern->setEnabled(false);
        MaskeWortSuchen_StichwortSuchen();
    });
}

// ------------------------------------------------------------ country

void WordSearchPage::ComboEditLandChange() {
    guarded(m_ui, QStringLiteral("ComboEditLandChange"), [&] {
        store::DataStore* s = dataStore();
        if (!s) return;
        const wordsearch::RegionList r =
            wordsearch::regionList(*s, ComboEditLand->currentText(), m_settings.EinstRegion);
        QComboBox* box = ComboBoxRegion;
        // Clearing, filling and selecting would each report a changed index. The blocker keeps
        // these steps from the box's listeners until the method ends.
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(r.items);
        box->setCurrentIndex(r.selected);
        box->setEnabled(r.enabled);
    });
}

// ------------------------------------------------------------ keys

bool WordSearchPage::keyDown(wordsearch::KeyField field, QKeyEvent* e) {
    // True means the key is used up here, false lets it go on to the field.
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // True for a key that puts a visible character into the field: "a" counts, Ctrl+A does not,
    // and Enter does not either, since its text is a control character.
    const bool types = !alt && !ctrl && !e->text().isEmpty() && e->text()[0].isPrint();
    const wordsearch::KeyCommand k = wordsearch::keyCommand(field, wordsearch::virtualKey(e->key()), alt, ctrl, types);
    const QString name = field == wordsearch::KeyField::Suchfeld ? QStringLiteral("ComboEditSuchfeldKeyDown")
                                                                  : QStringLiteral("EditStenokuerzelKeyDown");
    // Enter goes on to the field's own handler: the search (which asks for
    // the word list, as the start button does) or the control outline.
    if (k.action == wordsearch::KeyAction::Search) return false;
    if (k.action == wordsearch::KeyAction::Kontrolle) return false;
    // Typing changes the search text, so the mark of the last result no longer applies. The key
    // itself still has to reach the field.
    if (k.action == wordsearch::KeyAction::MarkWhite) {
        RectangleSuchfeld->setFillColor(White);
        return false;
    }
    guarded(m_ui, name, [&] { runKeyAction(k.action); });
    // The answer was settled before the action ran: a command that ends in a message is used up
    // just like one that succeeds.
    return k.consumed;
}

void WordSearchPage::runKeyAction(wordsearch::KeyAction a) {
    using A = wordsearch::KeyAction;
    auto toggle = [](QCheckBox* c) { c->setChecked(!c->isChecked()); };
    // The view options are the option column's.
    if (LayoutRechts->runKeyAction(a)) return;
    switch (a) {
    case A::PassOn:
    case A::Nothing:
    case A::Search:
    case A::Kontrolle:
    case A::MarkWhite: return;
    case A::GridUp: return StringGridStenokuerzel->step(false);
    case A::GridDown: return StringGridStenokuerzel->step(true);
    case A::PreviousHeadword: return headwordStep(false);
    case A::NextHeadword: return headwordStep(true);
    case A::NewEntry:
        // The buttons' enabled state is the one rule for mouse and keys alike, so a key cannot
        // start what the button refuses. A passed check of the code enables this one.
        if (ButtonEintragNeu->isEnabled()) return MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
        return m_ui.information(kCheckFirst);
    case A::ChangeOrNew:
        // Changing comes before adding. After a passed check with a grid row chosen both buttons
        // are enabled, and the key then changes that row; without a row only a new entry is left.
        if (ButtonEintragSpeichern->isEnabled()) return MaskeWortSuchen_StenokuerzelAendern_Vorbereitung();
        if (ButtonEintragNeu->isEnabled()) return MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
        return m_ui.information(kCheckFirst);
    case A::DeleteEntry:
        if (ButtonEintragLoeschen->isEnabled()) return MaskeWortSuchen_StenokuerzelLoeschen();
        return m_ui.information(QStringLiteral("Bitte wählen Sie vor dem Löschen einen Eintrag in der Kürzelliste."));
    case A::FocusLand: ComboEditLand->setFocus(Qt::ShortcutFocusReason); return;
    case A::FocusRegion:
        if (ComboBoxRegion->isEnabled()) ComboBoxRegion->setFocus(Qt::ShortcutFocusReason);
        return;
    case A::FocusSprache: ComboEditSprache->setFocus(Qt::ShortcutFocusReason); return;
    // The option column was offered these above. One it declines ends here without effect.
    case A::ZoomUp:
    case A::ZoomDown:
    case A::ToggleGrundlinien:
    case A::ToggleHilfslinien:
    case A::ToggleKerning:
    case A::ToggleRaster:
    case A::KerningAndRaster:
    case A::ToggleWolke:
    case A::ToggleZufall: return;
    case A::ToggleStufe1: return toggle(CheckBoxStufe1);
    case A::ToggleStufe2: return toggle(CheckBoxStufe2);
    case A::ToggleStufe3: return toggle(CheckBoxStufe3);
    case A::Bereinigen: return MaskeWortSuchen_StenokuerzelBereinigen();
    case A::RautenLoeschen: return MaskeWortSuchen_RautenLoeschen();
    }
}

void WordSearchPage::headwordStep(bool next) {
    // With one entry or none there is no other headword to go to, so no search is started.
    if (ComboEditSuchfeld->count() <= 1) return;
    const int n = ComboEditSuchfeld->count();
    const int i = ComboEditSuchfeld->currentIndex();
    int to;
    // The steps run in a circle. With three entries, next leads from 2 to 0 and previous from 0 to
    // 2. With nothing selected (-1), next starts at 0 and previous at 2.
    if (next) to = i < 0 ? 0 : (i >= n - 1 ? 0 : i + 1);
    else to = i <= 0 ? n - 1 : i - 1;
    // The entry has to be selected before the search, which reads its text from the field.
    ComboEditSuchfeld->setCurrentIndex(to);
    LabelErgebnisAnzahl->setText(wordsearch::positionText(to, n));
    MaskeWortSuchen_StichwortSuchen();
}

// ------------------------------------------------------------ filters

void WordSearchPage::wordListRequest() {
    store::DataStore* s = dataStore();
    if (!s) return;
    const QString t = wordsearch::wordSearchText(ComboEditSuchfeld->text());
    switch (wordsearch::requestFilter(m_languageFields.flags(), wordsearch::FilterFamily::List, t, 2)) {
    case wordsearch::FilterStart::TooShort:
        // The list is replaced by a single hint, and no task is started.
        TimerWortSuchen->stop();
        ComboEditSuchfeld->hidePopup();
        ComboEditSuchfeld->setItems({wordsearch::kTooShortItem});
        return;
    // A filter is still at work, so no second one is started beside it. The list stays as it is
    // and only the timer is set going.
    case wordsearch::FilterStart::Busy: TimerWortSuchen->start(); return;
    case wordsearch::FilterStart::Start: break;
    }
    ComboEditSuchfeld->hidePopup();
    TimerWortSuchen->stop();
    // The page can be closed while the task runs; this pointer then turns null and the result is
    // dropped. The other captured pointers have no such check, so the message port, the flags and
    // the store must outlive the task.
    QPointer<WordSearchPage> self(this);
    UiPort* ui = &m_ui;
    wordsearch::FilterFlags* f = &m_languageFields.flags();
    m_tasks.start(TaskSlot::WordList, [self, ui, f, s, t] {
        guarded(*ui, QStringLiteral("WortSuchenWortlisteEingrenzen"), [&] {
            const wordsearch::FilterResult r = wordsearch::runFilter(*s, wordsearch::FilterKind::Word, t, f->FilterAbort);
            // A stopped filter has no result worth showing, and the present list stays.
            if (r.outcome == wordsearch::FilterResult::Stopped || r.outcome == wordsearch::FilterResult::NoDatabase)
                return;
            // Widgets may be touched only on the main thread. The lambda refers to the result and
            // the text by reference, so runOnMain must not return before it has run.
            ui->runOnMain([&] {
                if (!self) return;
                ComboEdit* field = self->ComboEditSuchfeld;
                if (r.outcome == wordsearch::FilterResult::NoMatch) {
                    field->hidePopup();
                    field->setItems({wordsearch::kNoMatchItem});
                    self->LabelErgebnisAnzahl->setText(QStringLiteral("0"));
                    return;
                }
                field->setItems(r.items);
                const int at = wordsearch::wordIndex(r.items, t);
                field->selectIndex(at);
                self->LabelErgebnisAnzahl->setText(wordsearch::positionText(at, int(r.items.size())));
            });
        });
        // Outside the guarded block, so that it is also reached after the early returns for a
        // stopped filter or a missing database. Without it the list filter would stay marked as
        // running and later requests would be turned away.
        ui->runOnMain([f] { wordsearch::endFilter(*f, wordsearch::FilterFamily::List); });
    });
}

void WordSearchPage::WortlisteEingrenzen() {
    // The start button asks for the word list as Enter does.
    guarded(m_ui, QStringLiteral("ButtonWortSuchenStartClick"), [&] {
        ComboEditSuchfeld->selectIndex(-1);
        wordListRequest();
    });
}

void WordSearchPage::WortlisteZuruecksetzen() {
    // A question's word had no list filtered for it.
    TimerWortSuchen->stop();
    ComboEditSuchfeld->hidePopup();
    ComboEditSuchfeld->setItems({});
    LabelErgebnisAnzahl->setText(QStringLiteral("0"));
}

void WordSearchPage::suchfeldGetippt(const QString& t) {
    // A typed blank becomes "_" in place.
    guarded(m_ui, QStringLiteral("ComboEditSuchfeldTyping"), [&] {
        // Text without a blank is left alone. This also ends the matter if setting the text below
        // is reported as typing again, since the replaced text holds no blank.
        if (!t.contains(QLatin1Char(' '))) return;
        // Setting the text moves the caret to the end, so its place is noted first. One character
        // replaces one, which keeps the place valid: in "ab cd" the caret after the blank is at 3,
        // and in "ab_cd" it still is.
        const int caret = ComboEditSuchfeld->cursorPosition();
        ComboEditSuchfeld->setText(QString(t).replace(QLatin1Char(' '), QLatin1Char('_')));
        ComboEditSuchfeld->setCursorPosition(caret);
    });
}

} // namespace qw::shell
