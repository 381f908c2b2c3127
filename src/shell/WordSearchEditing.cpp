#include "shell/WordSearchEditing.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "shell/ComboEdit.h"
#include "shell/Icons.h"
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

void selectAll(QComboBox* box) {
    if (QLineEdit* e = box->lineEdit()) e->setSelection(0, 999);
}

void caretToEnd(QComboBox* box) {
    if (QLineEdit* e = box->lineEdit()) e->setCursorPosition(int(e->text().size()));
}

void applyCaret(QComboBox* box, wordsearch::Caret c) {
    c == wordsearch::Caret::SelectAll ? selectAll(box) : caretToEnd(box);
}

} // namespace

WordSearchEditing::WordSearchEditing(QObject* parent, UiPort& ui, SettingsValues& settings, WordSearchPage& page,
                                     NotePanel& notes, WordSearchEditingHost host)
    : QObject(parent), m_ui(ui), m_settings(settings), m_page(page), m_notes(notes), m_host(std::move(host)) {
    m_page.EintragSpeichernMoeglich = true;
    m_suchfeld = qobject_cast<ComboEdit*>(m_page.ComboEditSuchfeld);

    TimerWortSuchen = new QTimer(this);
    TimerWortSuchen->setInterval(20);
    TimerSpracheSuchen = new QTimer(this);
    TimerSpracheSuchen->setInterval(20);
    connect(TimerWortSuchen, &QTimer::timeout, this, [this] { wordListRequest(); });
    // The language timer re-issues the request that met a running filter and stops when none waits.
    connect(TimerSpracheSuchen, &QTimer::timeout, this, [this] {
        if (!m_pendingListRequest) return TimerSpracheSuchen->stop();
        if (flags.FilterBusy) return;
        auto request = std::move(m_pendingListRequest);
        m_pendingListRequest = nullptr;
        TimerSpracheSuchen->stop();
        request();
    });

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
    connect(m_page.ButtonWortSuchenAbbruch, &QToolButton::clicked, this, [this] { flags.FilterAbort = true; });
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
    for (QComboBox* box : {m_page.ComboEditSprache, m_page.ComboEditLand}) watchCombo(box);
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

void WordSearchEditing::watchTransferLanguages(QComboBox* sprache1, QComboBox* sprache2) {
    m_sprache1 = sprache1;
    m_sprache2 = sprache2;
    for (QComboBox* box : {sprache1, sprache2}) watchCombo(box);
}

void WordSearchEditing::watchCombo(QComboBox* box) {
    QObject* popup = box->view()->window();
    box->installEventFilter(this);
    popup->installEventFilter(this);
    m_combos.push_back({box, popup});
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
    switch (wordsearch::requestFilter(flags, wordsearch::FilterFamily::List, t, 2)) {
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
    wordsearch::FilterFlags* f = &flags;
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

QStringList WordSearchEditing::fullLanguageList() const {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s) return {};
    return text::upper(m_settings.EinstSprachenAlle) == QLatin1String("A") ? s->lists.AlleSprachenListe
                                                                            : s->lists.HauptsprachenListe;
}

void WordSearchEditing::startListFilter(QComboBox* box, wordsearch::FilterKind kind, const QString& text) {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s || !m_host.tasks) return;
    box->hidePopup();
    TimerSpracheSuchen->stop();
    m_pendingListRequest = nullptr;
    QPointer<QComboBox> target(box);
    QPointer<WordSearchEditing> self(this);
    UiPort* ui = &m_ui;
    wordsearch::FilterFlags* f = &flags;
    const QStringList full = fullLanguageList();
    const QString name = kind == wordsearch::FilterKind::Country ? QStringLiteral("WortSuchenLandesListeEingrenzen")
                         : box == m_sprache1                     ? QStringLiteral("MTUE_SprachenListe_1_Eingrenzen")
                         : box == m_sprache2                     ? QStringLiteral("MTUE_SprachenListe_2_Eingrenzen")
                                                                 : QStringLiteral("WortSuchenSprachenListeEingrenzen");
    m_host.tasks->start(TaskSlot::LanguageList, [=] {
        guarded(*ui, name, [&] {
            const wordsearch::FilterResult r = wordsearch::runFilter(*s, kind, text, f->FilterAbort);
            if (r.outcome == wordsearch::FilterResult::Stopped || r.outcome == wordsearch::FilterResult::NoDatabase)
                return;
            ui->runOnMain([&] {
                if (!target) return;
                const QSignalBlocker block(target);
                target->hidePopup();
                target->clear();
                if (r.outcome == wordsearch::FilterResult::NoMatch) {
                    if (kind == wordsearch::FilterKind::Country) {
                        target->addItem(wordsearch::kNoMatchItem);
                        target->setCurrentIndex(-1);
                        target->setEditText(text);
                        selectAll(target);
                    } else {
                        const QString kept = target->currentText();
                        target->addItems(full);
                        target->setCurrentIndex(-1);
                        target->setEditText(kept);
                    }
                    target->showPopup();
                    return;
                }
                target->addItems(r.items);
                target->setCurrentIndex(r.index);
                if (r.index < 0) target->setEditText(text);
                text.size() > 2 ? selectAll(target) : caretToEnd(target);
                target->showPopup();
            });
        });
        ui->runOnMain([f, self] {
            wordsearch::endFilter(*f, wordsearch::FilterFamily::List);
            if (self && self->m_pendingListRequest) self->TimerSpracheSuchen->start();
        });
    });
}

void WordSearchEditing::comboEnter(QComboBox* box, wordsearch::ComboField field) {
    const bool country = field == wordsearch::ComboField::Land;
    const QString text = country ? wordsearch::countrySearchText(box->currentText())
                                 : wordsearch::languageSearchText(box->currentText());
    {
        const QSignalBlocker block(box);
        box->setEditText(text);
    }
    const wordsearch::FilterStart start =
        wordsearch::requestFilter(flags, wordsearch::FilterFamily::List, text, country ? 0 : 2);
    if (start == wordsearch::FilterStart::TooShort) {
        TimerSpracheSuchen->stop();
        m_pendingListRequest = nullptr;
        const QSignalBlocker block(box);
        box->hidePopup();
        box->clear();
        box->addItems(fullLanguageList());
        box->setCurrentIndex(-1);
        box->setEditText(text);
        box->showPopup();
    } else if (start == wordsearch::FilterStart::Busy) {
        QPointer<QComboBox> target(box);
        m_pendingListRequest = [this, target, field] {
            if (target) comboEnter(target, field);
        };
        TimerSpracheSuchen->start();
    } else {
        startListFilter(box, country ? wordsearch::FilterKind::Country : wordsearch::FilterKind::Language, text);
    }
    text.size() > 2 ? selectAll(box) : caretToEnd(box);
}

void WordSearchEditing::comboLeft(QComboBox* box, wordsearch::ComboField field) {
    store::DataStore* s = m_host.dataStore ? m_host.dataStore() : nullptr;
    if (!s || m_checking) return;
    const wordsearch::ExitCheck c = wordsearch::fieldLeft(field, box->currentText(), s->lists);
    if (c.text != box->currentText()) {
        const QSignalBlocker block(box);
        box->setEditText(c.text);
    }
    if (!c.refusal) return;
    // The refusal runs after the focus change has ended, so the refocus does
    // not leave the field again inside its own focus-out.
    m_checking = true;
    QPointer<QComboBox> target(box);
    const QString text = *c.refusal;
    const bool dialogFirst = c.dialogFirst;
    QMetaObject::invokeMethod(
        this,
        [this, target, text, dialogFirst] {
            if (dialogFirst) m_ui.error(text);
            if (target) {
                target->setFocus(Qt::OtherFocusReason);
                selectAll(target);
            }
            if (!dialogFirst) m_ui.error(text);
            if (target) target->setFocus(Qt::OtherFocusReason);
            m_checking = false;
        },
        Qt::QueuedConnection);
}

wordsearch::ComboField WordSearchEditing::fieldOf(QObject* o) const {
    if (o == m_page.ComboEditLand) return wordsearch::ComboField::Land;
    if (o == m_sprache1) return wordsearch::ComboField::Sprache1Transfer;
    if (o == m_sprache2) return wordsearch::ComboField::Sprache2Transfer;
    return wordsearch::ComboField::Sprache;
}

QComboBox* WordSearchEditing::comboOf(QObject* o, bool& popup) const {
    for (const auto& [box, list] : m_combos) {
        if (!box || !list) continue;
        if (o == box.data() || o == list.data()) {
            popup = o == list.data();
            return qobject_cast<QComboBox*>(box.data());
        }
    }
    return nullptr;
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
    bool popup = false;
    QComboBox* box = comboOf(watched, popup);
    if (!box) return QObject::eventFilter(watched, e);
    const wordsearch::ComboField field = fieldOf(box);
    if (!popup && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            guarded(m_ui, box->objectName() + QStringLiteral("KeyDown"), [&] { comboEnter(box, field); });
            return true;
        }
    } else if (!popup && e->type() == QEvent::FocusOut) {
        // A list opening takes the focus for a moment; that is no leaving.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) comboLeft(box, field);
    } else if (popup && e->type() == QEvent::Show) {
        guarded(m_ui, box->objectName() + QStringLiteral("Popup"), [&] {
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            const wordsearch::PopupState p = wordsearch::listOpens(items, box->currentText());
            const QSignalBlocker block(box);
            if (p.selected >= 0) box->setCurrentIndex(p.selected);
            box->setEditText(p.text);
            applyCaret(box, p.caret);
        });
    } else if (popup && e->type() == QEvent::Hide) {
        QPointer<QComboBox> target(box);
        // After the box has taken the picked item.
        QMetaObject::invokeMethod(
            this,
            [this, target, field] {
                if (!target) return;
                guarded(m_ui, target->objectName() + QStringLiteral("ClosePopup"), [&] {
                    const int i = target->currentIndex();
                    const std::optional<QString> item = i >= 0 ? std::optional(target->itemText(i)) : std::nullopt;
                    const wordsearch::CloseState c = wordsearch::listCloses(field, item, target->currentText());
                    {
                        const QSignalBlocker block(target);
                        target->setEditText(c.text);
                    }
                    if (field == wordsearch::ComboField::Land) ComboEditLandChange();
                    if (c.toStenokuerzel) {
                        m_page.EditStenokuerzel->setFocus(Qt::OtherFocusReason);
                        m_page.EditStenokuerzel->setCursorPosition(999);
                    } else {
                        applyCaret(target, c.caret);
                    }
                });
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace qw::shell
