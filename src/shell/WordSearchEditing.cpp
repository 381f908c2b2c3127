#include "shell/WordSearchEditing.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/LanguageFields.h"
#include "shell/NotePanel.h"
#include "shell/OutlineGrid.h"
#include "shell/WordSearchPage.h"
#include "store/DataStore.h"
#include "store/UserDictionaryWrites.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace qw::shell {
namespace {

constexpr uint White = 0xFFFFFFFF;

const QString kCheckFirst = QStringLiteral("Bitte prüfen Sie vor dem Speichern, ob das Kürzel ein gültiges Stenogramm ergibt.");

} // namespace

WordSearchEditing::WordSearchEditing(QObject* parent, UiPort& ui, SettingsValues& settings, WordSearchPage& page,
                                     NotePanel& notes, LanguageFields& lists, WordSearchEditingHost host)
    : QObject(parent), m_ui(ui), m_settings(settings), m_page(page), m_notes(notes), m_lists(lists),
      m_host(std::move(host)) {
    m_page.EintragSpeichernMoeglich = true;
    m_suchfeld = qobject_cast<ComboEdit*>(m_page.ComboEditSuchfeld);

    TimerWortSuchen = new QTimer(this);
    TimerWortSuchen->setObjectName(QStringLiteral("TimerWortSuchen"));
    TimerWortSuchen->setInterval(20);
    connect(TimerWortSuchen, &QTimer::timeout, this, [this] { wordListRequest(); });

    LabelErgebnisAnzahl = new QLabel(QStringLiteral("0"), &m_page);
    LabelErgebnisAnzahl->setObjectName(QStringLiteral("LabelErgebnisAnzahl"));
    LabelErgebnisAnzahl->setToolTip(QStringLiteral("Anzahl der Suchergebnisse mit Stenogrammen."));
    if (auto* top = m_page.layout() ? qobject_cast<QBoxLayout*>(m_page.layout()->itemAt(0)->layout()) : nullptr)
        top->insertWidget(2, LabelErgebnisAnzahl);

    connect(m_page.ButtonEintragNeu, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelNeu_Vorbereitung(); });
    connect(m_page.ButtonNeuKurztext, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelNeu_Vorbereitung(); });
    connect(m_page.ButtonEintragSpeichern, &QToolButton::clicked, this,
            [this] { MaskeWortSuchen_StenokuerzelAendern_Vorbereitung(); });
    connect(m_page.ButtonEintragLoeschen, &QToolButton::clicked, this, [this] { MaskeWortSuchen_StenokuerzelLoeschen(); });
    m_notes.setChosen([this](quint32 noteNumber, const QString& note) {
        if (m_host.hideNotePanel) m_host.hideNotePanel();
        MaskeWortSuchen_StenokuerzelSpeichern(noteNumber, note);
    });

    // The page's cancel button also stops a running list filter at its next row.
    connect(m_page.ButtonWortSuchenAbbruch, &QToolButton::clicked, this, [this] { m_lists.flags().FilterAbort = true; });
    m_page.ComboEditSuchfeld->installEventFilter(this);
    m_page.EditStenokuerzel->installEventFilter(this);
    if (m_suchfeld) {
        connect(m_suchfeld, &ComboEdit::popupClosed, this, [this] {
            guarded(m_ui, QStringLiteral("ComboEditSuchfeldClosePopup"), [&] {
                LabelErgebnisAnzahl->setText(wordsearch::positionText(m_suchfeld->currentIndex(), m_suchfeld->count()));
                m_page.MaskeWortSuchen_StichwortSuchen();
            });
        });
    }
    // A typed blank becomes "_" in place.
    connect(m_page.ComboEditSuchfeld, &QLineEdit::textEdited, this, [this](const QString& t) {
        guarded(m_ui, QStringLiteral("ComboEditSuchfeldTyping"), [&] {
            if (!t.contains(QLatin1Char(' '))) return;
            QLineEdit* f = m_page.ComboEditSuchfeld;
            const int caret = f->cursorPosition();
            f->setText(QString(t).replace(QLatin1Char(' '), QLatin1Char('_')));
            f->setCursorPosition(caret);
        });
    });
    // A code picked from the language or country list sends the focus on to the abbreviation field.
    auto toAbbreviation = [this] {
        m_page.EditStenokuerzel->setFocus(Qt::OtherFocusReason);
        m_page.EditStenokuerzel->setCursorPosition(999);
    };
    m_lists.watch(m_page.ComboEditSprache, {wordsearch::ComboField::Sprache, {}, toAbbreviation});
    m_lists.watch(m_page.ComboEditLand, {wordsearch::ComboField::Land, [this] { ComboEditLandChange(); }, toAbbreviation});
    connect(m_page.ComboEditLand, &QComboBox::currentTextChanged, this, [this] { ComboEditLandChange(); });
    // A row loaded into the mask brings its country, and so its regions.
    m_page.ComboEditLandChange = [this] { ComboEditLandChange(); };
    // The start button asks for the word list as Enter does.
    m_page.WortlisteEingrenzen = [this] {
        guarded(m_ui, QStringLiteral("ButtonWortSuchenStartClick"), [&] {
            if (m_suchfeld) m_suchfeld->selectIndex(-1);
            wordListRequest();
        });
    };
    // A question's word had no list filtered for it.
    m_page.WortlisteZuruecksetzen = [this] {
        TimerWortSuchen->stop();
        if (m_suchfeld) {
            m_suchfeld->hidePopup();
            m_suchfeld->setItems({});
        }
        LabelErgebnisAnzahl->setText(QStringLiteral("0"));
    };
}

// ------------------------------------------------------------ entries

wordsearch::EntryMask WordSearchEditing::mask() const {
    wordsearch::EntryMask m;
    m.word = m_page.ComboEditSuchfeld->text();
    m.kuerzel = m_page.EditStenokuerzel->text();
    m.sprache = m_page.ComboEditSprache->currentText();
    m.land = m_page.ComboEditLand->currentText();
    m.region = m_page.ComboBoxRegion->currentText();
    m.system = m_settings.EinstSchriftSystem;
    m.engine = QStringLiteral("de");
    m.stufe1 = m_page.CheckBoxStufe1->isChecked();
    m.stufe2 = m_page.CheckBoxStufe2->isChecked();
    m.stufe3 = m_page.CheckBoxStufe3->isChecked();
    m.selectedOutlineId = m_page.SelectedOutlineId;
    m.loadedHeadword = m_page.GitterStichwort;
    return m;
}

void WordSearchEditing::focus(wordsearch::FocusTarget target) {
    switch (target) {
    case wordsearch::FocusTarget::Suchfeld: m_page.ComboEditSuchfeld->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Stenokuerzel: m_page.EditStenokuerzel->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Sprache: m_page.ComboEditSprache->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::Land: m_page.ComboEditLand->setFocus(Qt::OtherFocusReason); break;
    case wordsearch::FocusTarget::None: break;
    }
}

void WordSearchEditing::MaskeWortSuchen_StenokuerzelNeu_Vorbereitung() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelNeu_Vorbereitung"), [&] {
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!s) return;
        if (const auto failed = wordsearch::checkNewEntry(mask(), s->lists)) {
            failed->kind == wordsearch::DialogKind::Error ? m_ui.error(failed->text) : m_ui.information(failed->text);
            focus(failed->focus);
            return;
        }
        mode = wordsearch::EntryMode::New;
        m_page.ButtonEintragSpeichern->setEnabled(false);
        m_page.ButtonEintragNeu->setEnabled(true);
        m_page.AktuelleNotiz = QStringLiteral("...");
        m_notes.setBisherigeNotiz(0, QString());
        if (m_host.showNotePanel) m_host.showNotePanel();
    });
}

void WordSearchEditing::MaskeWortSuchen_StenokuerzelAendern_Vorbereitung() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelAendern_Vorbereitung"), [&] {
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!s) return;
        if (const auto failed = wordsearch::checkChangedEntry(mask(), s->lists)) {
            failed->kind == wordsearch::DialogKind::Error ? m_ui.error(failed->text) : m_ui.information(failed->text);
            focus(failed->focus);
            return;
        }
        mode = wordsearch::EntryMode::Change;
        m_page.ButtonEintragSpeichern->setEnabled(true);
        m_page.ButtonEintragNeu->setEnabled(false);
        // The row's note stays unless the user asks for it to go.
        m_notes.setBisherigeNotiz(m_page.GeladeneNotizNr, m_page.AktuelleNotiz);
        m_page.AktuelleNotiz = QStringLiteral("...");
        if (m_host.showNotePanel) m_host.showNotePanel();
    });
}

void WordSearchEditing::MaskeWortSuchen_StenokuerzelSpeichern(quint32 noteNumber, const QString& note) {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelSpeichern"), [&] {
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!s) return;
        m_page.ZuletztGespeicherteKuerzelId.clear();
        const bool handOver = m_host.handOverMode && m_host.handOverMode();
        const wordsearch::EntryMask m = mask();
        store::UserDictionaryWrites writes(*s);
        const wordsearch::SaveOutcome out =
            wordsearch::StenokuerzelSpeichern(m_ui, writes, s->lists, mode, m, noteNumber);
        if (!out.written) return;  // the mask stays as it was
        m_page.AktuelleNotiz = note;
        if (mode == wordsearch::EntryMode::New && !handOver) {
            m_page.RectangleSuchfeld->setFillColor(wordsearch::MarkeGruen);
            m_page.RectangleStenokuerzel->setFillColor(wordsearch::MarkeGruen);
        }
        if (handOver) {
            // The saved code answers the question, whichever level the run asks for.
            if (m_host.answerQuestion)
                m_host.answerQuestion(text::trimBlanks(m.kuerzel));
            else if (m_host.MaskeWortSuchen_FremdaufrufBeenden)
                m_host.MaskeWortSuchen_FremdaufrufBeenden(true);
            return;
        }
        m_page.ZuletztGespeicherteKuerzelId = out.changedId;
        m_page.MaskeWortSuchen_StichwortSuchen();
    });
}

void WordSearchEditing::MaskeWortSuchen_StenokuerzelLoeschen() {
    guarded(m_ui, QStringLiteral("MWS_StenokuerzelLoeschen"), [&] {
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        OutlineGrid* grid = m_page.StringGridStenokuerzel;
        const int row = grid->currentRow();
        const store::AbbreviationRow* chosen = grid->rowAt(row);
        if (!s || !chosen) return;
        // The confirmation names the row by its cells.
        const QStringList cells = wordsearch::gitterZellen(*chosen).mid(wordsearch::SpalteWbName);
        store::UserDictionaryWrites writes(*s);
        if (!wordsearch::StenokuerzelLoeschen(m_ui, writes, chosen->id(), cells)) return;
        grid->removeRowQuietly(row);
        m_page.RectangleStenokuerzel->setFillColor(White);
        m_page.ButtonEintragLoeschen->setEnabled(false);
        m_page.ButtonEintragSpeichern->setEnabled(false);
        m_page.MaskeWortSuchen_StichwortSuchen();
    });
}

// ------------------------------------------------------------ country

void WordSearchEditing::ComboEditLandChange() {
    guarded(m_ui, QStringLiteral("ComboEditLandChange"), [&] {
        store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!s) return;
        const wordsearch::RegionList r =
            wordsearch::regionList(*s, m_page.ComboEditLand->currentText(), m_settings.EinstRegion);
        QComboBox* box = m_page.ComboBoxRegion;
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(r.items);
        box->setCurrentIndex(r.selected);
        box->setEnabled(r.enabled);
    });
}

// ------------------------------------------------------------ keys

bool WordSearchEditing::keyDown(wordsearch::KeyField field, QKeyEvent* e) {
    const bool alt = e->modifiers() & Qt::AltModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool types = !alt && !ctrl && !e->text().isEmpty() && e->text()[0].isPrint();
    const wordsearch::KeyCommand k = wordsearch::keyCommand(field, wordsearch::virtualKey(e->key()), alt, ctrl, types);
    const QString name = field == wordsearch::KeyField::Suchfeld ? QStringLiteral("ComboEditSuchfeldKeyDown")
                                                                  : QStringLiteral("EditStenokuerzelKeyDown");
    // Enter goes on to the field's own handler: the search (which asks for
    // the word list, as the start button does) or the control outline.
    if (k.action == wordsearch::KeyAction::Search) return false;
    if (k.action == wordsearch::KeyAction::Kontrolle) return false;
    if (k.action == wordsearch::KeyAction::MarkWhite) {
        m_page.RectangleSuchfeld->setFillColor(White);
        return false;
    }
    guarded(m_ui, name, [&] { runKeyAction(k.action); });
    return k.consumed;
}

void WordSearchEditing::runKeyAction(wordsearch::KeyAction a) {
    using A = wordsearch::KeyAction;
    WordSearchPage& p = m_page;
    auto toggle = [](QCheckBox* c) { c->setChecked(!c->isChecked()); };
    switch (a) {
    case A::PassOn:
    case A::Nothing:
    case A::Search:
    case A::Kontrolle:
    case A::MarkWhite: return;
    case A::GridUp: return gridStep(false);
    case A::GridDown: return gridStep(true);
    case A::PreviousHeadword: return headwordStep(false);
    case A::NextHeadword: return headwordStep(true);
    case A::NewEntry:
        if (p.ButtonEintragNeu->isEnabled()) return MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
        return m_ui.information(kCheckFirst);
    case A::ChangeOrNew:
        if (p.ButtonEintragSpeichern->isEnabled()) return MaskeWortSuchen_StenokuerzelAendern_Vorbereitung();
        if (p.ButtonEintragNeu->isEnabled()) return MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
        return m_ui.information(kCheckFirst);
    case A::DeleteEntry:
        if (p.ButtonEintragLoeschen->isEnabled()) return MaskeWortSuchen_StenokuerzelLoeschen();
        return m_ui.information(QStringLiteral("Bitte wählen Sie vor dem Löschen einen Eintrag in der Kürzelliste."));
    case A::FocusLand: p.ComboEditLand->setFocus(Qt::ShortcutFocusReason); return;
    case A::FocusRegion:
        if (p.ComboBoxRegion->isEnabled()) p.ComboBoxRegion->setFocus(Qt::ShortcutFocusReason);
        return;
    case A::FocusSprache: p.ComboEditSprache->setFocus(Qt::ShortcutFocusReason); return;
    case A::ZoomUp: return zoomStep(true);
    case A::ZoomDown: return zoomStep(false);
    case A::ToggleGrundlinien: return toggle(p.CheckBoxGrundlinien);
    case A::ToggleHilfslinien: return toggle(p.CheckBoxHilfslinien);
    case A::ToggleKerning: return toggle(p.CheckBoxKerning);
    case A::ToggleRaster: return toggle(p.CheckBoxRaster);
    case A::KerningAndRaster: {
        const bool both = p.CheckBoxKerning->isChecked() && p.CheckBoxRaster->isChecked();
        p.CheckBoxKerning->setChecked(!both);
        p.CheckBoxRaster->setChecked(!both);
        return;
    }
    case A::ToggleWolke: return toggle(p.CheckBoxWolke);
    case A::ToggleZufall: return toggle(p.CheckBoxZufall);
    case A::ToggleStufe1: return toggle(p.CheckBoxStufe1);
    case A::ToggleStufe2: return toggle(p.CheckBoxStufe2);
    case A::ToggleStufe3: return toggle(p.CheckBoxStufe3);
    case A::Bereinigen: return p.MaskeWortSuchen_StenokuerzelBereinigen();
    case A::RautenLoeschen: return p.MaskeWortSuchen_RautenLoeschen();
    }
}

void WordSearchEditing::gridStep(bool down) { m_page.StringGridStenokuerzel->step(down); }

void WordSearchEditing::zoomStep(bool up) {
    // From "- - -" to "+++".
    QRadioButton* steps[] = {m_page.RadioButtonZoom3m, m_page.RadioButtonZoom2m, m_page.RadioButtonZoom1m,
                             m_page.RadioButtonZoom0,  m_page.RadioButtonZoom1,  m_page.RadioButtonZoom2,
                             m_page.RadioButtonZoom3};
    int at = -1;
    for (int i = 0; i < 7; ++i)
        if (steps[i]->isChecked()) at = i;
    const int next = at + (up ? 1 : -1);
    if (at < 0 || next < 0 || next > 6) return;
    steps[next]->setChecked(true);
}

void WordSearchEditing::headwordStep(bool next) {
    if (!m_suchfeld || m_suchfeld->count() <= 1) return;
    const int n = m_suchfeld->count();
    const int i = m_suchfeld->currentIndex();
    int to;
    if (next) to = i < 0 ? 0 : (i >= n - 1 ? 0 : i + 1);
    else to = i <= 0 ? n - 1 : i - 1;
    m_suchfeld->setCurrentIndex(to);
    LabelErgebnisAnzahl->setText(wordsearch::positionText(to, n));
    m_page.MaskeWortSuchen_StichwortSuchen();
}

// ------------------------------------------------------------ filters

void WordSearchEditing::wordListRequest() {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s || !m_host.tasks) return;
    const QString t = wordsearch::wordSearchText(m_page.ComboEditSuchfeld->text());
    switch (wordsearch::requestFilter(m_lists.flags(), wordsearch::FilterFamily::List, t, 2)) {
    case wordsearch::FilterStart::TooShort:
        TimerWortSuchen->stop();
        if (m_suchfeld) {
            m_suchfeld->hidePopup();
            m_suchfeld->setItems({wordsearch::kTooShortItem});
        }
        return;
    case wordsearch::FilterStart::Busy: TimerWortSuchen->start(); return;
    case wordsearch::FilterStart::Start: break;
    }
    if (m_suchfeld) m_suchfeld->hidePopup();
    TimerWortSuchen->stop();
    QPointer<WordSearchEditing> self(this);
    UiPort* ui = &m_ui;
    wordsearch::FilterFlags* f = &m_lists.flags();
    m_host.tasks->start(TaskSlot::WordList, [self, ui, f, s, t] {
        guarded(*ui, QStringLiteral("WortSuchenWortlisteEingrenzen"), [&] {
            const wordsearch::FilterResult r = wordsearch::runFilter(*s, wordsearch::FilterKind::Word, t, f->FilterAbort);
            if (r.outcome == wordsearch::FilterResult::Stopped || r.outcome == wordsearch::FilterResult::NoDatabase)
                return;
            ui->runOnMain([&] {
                if (!self || !self->m_suchfeld) return;
                ComboEdit* field = self->m_suchfeld;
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
        ui->runOnMain([f] { wordsearch::endFilter(*f, wordsearch::FilterFamily::List); });
    });
}

bool WordSearchEditing::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_page.ComboEditSuchfeld && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        QGraphicsEffect* shadow = m_page.RectangleSuchfeld->graphicsEffect();
        if (e->type() == QEvent::FocusIn) {
            // The user's move into the field: the mark goes white and the text is selected.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::OtherFocusReason) {
                m_page.RectangleSuchfeld->setFillColor(White);
                QTimer::singleShot(0, m_page.ComboEditSuchfeld, [f = m_page.ComboEditSuchfeld] { f->selectAll(); });
            }
            if (shadow) shadow->setEnabled(true);
        } else if (shadow) {
            shadow->setEnabled(false);
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (watched == m_page.ComboEditSuchfeld) return keyDown(wordsearch::KeyField::Suchfeld, k);
        if (watched == m_page.EditStenokuerzel) return keyDown(wordsearch::KeyField::Stenokuerzel, k);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace qw::shell
