/*
 * Asks which note belongs to a dictionary entry and hands its number and text to the host's chosen
 * callback. Typing starts a background filter whose result is brought back to the main thread and
 * refills the list. A typed text, a picked row or neither is stored in NoteNumber and
 * AktuelleNotiz, where 0 and an empty text stand for no note, and PanelKommentarVerbergen then
 * delivers them. The filter flags belong to the host, so a search can find them busy and has to be
 * tried again. An entry's former note must be set before the user decides, since delivery clears
 * it.
 */
#include "shell/NotePanel.h"

#include "shell/Icons.h"
#include "store/UserDictionaryWrites.h"
#include "wordsearch/EntryEditing.h"

#include <QGraphicsDropShadowEffect>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace qw::shell {

// The notes the filter found, one a row; a note's number is its row's, not
// a cell's.
class NoteListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    using Note = QPair<quint32, QString>;

    // The reset makes the view drop its current row, so whoever refills the list has to restore
    // it, as notesFound does.
    void setNotes(QVector<Note> notes) {
        beginResetModel();
        m_notes = std::move(notes);
        endResetModel();
    }
    // Returns null for a row outside the list, including the -1 of an invalid index. The pointer
    // goes stale with the next setNotes, so copy what is needed at once.
    const Note* noteAt(int row) const { return row >= 0 && row < m_notes.size() ? &m_notes[row] : nullptr; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_notes.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    // Hands out only the text; the number is reached through noteAt.
    QVariant data(const QModelIndex& index, int role) const override {
        const Note* note = noteAt(index.row());
        return note && role == Qt::DisplayRole ? QVariant(note->second) : QVariant();
    }

private:
    QVector<Note> m_notes;
};

namespace {

// Returns the pointer with its own type, so a widget can be created, named and assigned in one
// expression.
template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The shadow is attached once but switched off; setShadow later toggles it to mark the active
// part. With no blur it is a hard edge, and the widget owns the effect.
ColorRect* shadowedRect(QWidget* parent, const char* name) {
    auto* r = named(new ColorRect(parent, 0xFFFFFFFF), name);
    auto* shadow = new QGraphicsDropShadowEffect(r);
    shadow->setOffset(1.5, 1.5);
    shadow->setBlurRadius(0);
    shadow->setColor(QColor(0x69, 0x69, 0x69));
    shadow->setEnabled(false);
    r->setGraphicsEffect(shadow);
    return r;
}

} // namespace

NotePanel::NotePanel(QWidget* parent, UiPort& ui, NotePanelHost host)
    : QWidget(parent), m_ui(ui), m_host(std::move(host)) {
    setObjectName(QStringLiteral("PanelKommentar"));
    Frame = named(new QWidget(this), "PanelKommentarRahmen");
    // The children sit at fixed coordinates inside this size, so changing it means moving them
    // too. For example, the text box ends at 20 + 556 = 576, and its button runs from 584 to 624,
    // within the 640.
    Frame->setFixedSize(640, 400);
    Frame->setAutoFillBackground(true);
    auto* frameShadow = new QGraphicsDropShadowEffect(Frame);
    frameShadow->setBlurRadius(12);
    frameShadow->setOffset(2, 2);
    Frame->setGraphicsEffect(frameShadow);

    LabelKommentarTitel = named(new QLabel(QStringLiteral("Kommentar:"), Frame), "LabelKommentarTitel");
    QFont tf = LabelKommentarTitel->font();
    tf.setPointSize(22);
    LabelKommentarTitel->setFont(tf);
    LabelKommentarTitel->setGeometry(20, 10, 400, 40);

    ButtonKommentarOhne = named(new QToolButton(Frame), "ButtonKommentarOhne");
    ButtonKommentarOhne->setText(QStringLiteral("Ohne Kommentar"));
    ButtonKommentarOhne->setToolTip(QStringLiteral("Eintrag ohne Kommentar speichern. (Esc)"));
    ButtonKommentarOhne->setGeometry(470, 14, 150, 32);

    auto* labelEdit = named(new QLabel(QStringLiteral("Neuer Kommentar:"), Frame), "LabelEditKommentar");
    labelEdit->setGeometry(20, 58, 300, 20);
    RectangleKommentar = shadowedRect(Frame, "RectangleKommentar");
    RectangleKommentar->setGeometry(20, 80, 556, 40);
    EditKommentar = named(new QLineEdit(RectangleKommentar), "EditKommentar");
    EditKommentar->setPlaceholderText(QStringLiteral("Kommentar..."));
    EditKommentar->setToolTip(QStringLiteral("Geben Sie hier einen neuen oder zu suchenden Kommentar ein."));
    QFont ef = EditKommentar->font();
    ef.setPointSize(14);
    EditKommentar->setFont(ef);
    // Leaves 2 pixels of the rectangle visible on each side: 556 - 4 = 552 and 40 - 4 = 36.
    EditKommentar->setGeometry(2, 2, 552, 36);
    EditKommentar->installEventFilter(this);
    ButtonKommentarNeu = named(new QToolButton(Frame), "ButtonKommentarNeu");
    ButtonKommentarNeu->setText(QStringLiteral("Neu"));
    ButtonKommentarNeu->setToolTip(QStringLiteral("Eintrag mit neuem Kommentar speichern."));
    ButtonKommentarNeu->setGeometry(584, 80, 40, 40);

    auto* labelBisher = named(new QLabel(QStringLiteral("Bisherige Kommentare:"), Frame), "LabelKommentarBisher");
    labelBisher->setGeometry(20, 140, 300, 20);
    RectangleKommentarBisher = shadowedRect(Frame, "RectangleKommentarBisher");
    RectangleKommentarBisher->setGeometry(20, 162, 556, 200);
    StringGridKommentar = named(new QTableView(RectangleKommentarBisher), "StringGridKommentar");
    m_notes = new NoteListModel(StringGridKommentar);
    StringGridKommentar->setModel(m_notes);
    StringGridKommentar->setGeometry(0, 0, 556, 200);
    StringGridKommentar->horizontalHeader()->hide();
    StringGridKommentar->verticalHeader()->hide();
    StringGridKommentar->verticalHeader()->setDefaultSectionSize(23);
    StringGridKommentar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridKommentar->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridKommentar->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column is 531 wide, which leaves 25 pixels beside it for a vertical scroll bar.
    StringGridKommentar->setColumnWidth(0, 556 - 25);
    ButtonKommentarBisher = named(new QToolButton(Frame), "ButtonKommentarBisher");
    ButtonKommentarBisher->setText(QStringLiteral("OK"));
    ButtonKommentarBisher->setToolTip(QStringLiteral("Eintrag mit vorhandenem Kommentar speichern."));
    ButtonKommentarBisher->setGeometry(584, 162, 40, 40);

    TimerKommentarSuchen = new QTimer(this);
    // The timer repeats until stopped. It runs only while a search waits for a busy filter.
    TimerKommentarSuchen->setInterval(20);

    // textEdited reports typing by the user but not clear() or setText(), so emptying the field in
    // PanelKommentarZeigen starts no search through this path.
    connect(EditKommentar, &QLineEdit::textEdited, this, [this] { EditKommentarTyping(); });
    connect(TimerKommentarSuchen, &QTimer::timeout, this, [this] { EditKommentarTyping(); });
    // The selection model comes with setModel, so this connection has to follow it; another
    // setModel would leave it tied to the old one.
    connect(StringGridKommentar->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_refilling) StringGridKommentarSelectCell(current.row());
            });
    connect(ButtonKommentarNeu, &QToolButton::clicked, this, [this] { KommentarNeuUebernehmen(); });
    connect(ButtonKommentarBisher, &QToolButton::clicked, this, [this] { KommentarBisherUebernehmen(); });
    connect(ButtonKommentarOhne, &QToolButton::clicked, this, [this] { KommentarOhneUebernehmen(); });
}

// Keeps the frame centred: a panel 1060 wide puts it at (1060 - 640) / 2 = 210. In a panel
// narrower than the frame the offset turns negative and both sides are cut alike.
void NotePanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Frame->move((width() - Frame->width()) / 2, (height() - Frame->height()) / 2);
}

void NotePanel::setShadow(ColorRect* r, bool on) {
    if (QGraphicsEffect* effect = r->graphicsEffect()) effect->setEnabled(on);
}

// Clears what the last use left behind, then searches with an empty text to fill the list. The
// former note is left alone, since the caller may have set it already.
void NotePanel::PanelKommentarZeigen() {
    guarded(m_ui, QStringLiteral("PanelKommentarZeigen"), [&] {
        NoteNumber = 0;
        AktuelleNotiz.clear();
        ButtonKommentarNeu->setEnabled(false);
        ButtonKommentarBisher->setEnabled(false);
        EditKommentar->clear();
        m_notes->setNotes({});
        MaskeWortSuchen_KommentarSuchen();
        Frame->move((width() - Frame->width()) / 2, (height() - Frame->height()) / 2);
        EditKommentar->setFocus();
        // Set directly as well, because a field that already has the focus gets no new FocusIn
        // event.
        setShadow(RectangleKommentar, true);
    });
}

// Serves both typing and the retry timer, so a retry searches for the text as it stands then, not
// as it was when the filter was busy.
void NotePanel::EditKommentarTyping() {
    guarded(m_ui, QStringLiteral("EditKommentarTyping"), [&] {
        ButtonKommentarNeu->setEnabled(!wordsearch::cleanedNote(EditKommentar->text()).isEmpty());
        MaskeWortSuchen_KommentarSuchen();
    });
}

// Asks for the filter, then runs it as a background task. Without a store, flags or task slots it
// leaves the list as it is.
void NotePanel::MaskeWortSuchen_KommentarSuchen() {
    guarded(m_ui, QStringLiteral("MWS_KommentarSuchen"), [&] {
        store::DataStore* store = m_host.dataStore ? m_host.dataStore() : nullptr;
        if (!store || !m_host.flags || !m_host.tasks) return;
        const QString text = wordsearch::languageSearchText(EditKommentar->text());
        switch (wordsearch::requestFilter(*m_host.flags, wordsearch::FilterFamily::Note, text, 0)) {
        // Another filter still runs; the timer comes back here after 20 milliseconds.
        case wordsearch::FilterStart::Busy: TimerKommentarSuchen->start(); return;
        case wordsearch::FilterStart::TooShort: return;
        case wordsearch::FilterStart::Start: break;
        }
        // The search is under way, so a pending retry must not start it again.
        TimerKommentarSuchen->stop();
        // The panel may be destroyed while the task runs, so the task holds a guarded pointer. The
        // store, the flags and the UI port are plain pointers and must outlive the task.
        QPointer<NotePanel> self(this);
        UiPort* ui = &m_ui;
        wordsearch::FilterFlags* flags = m_host.flags;
        m_host.tasks->start(TaskSlot::NoteList, [self, ui, flags, store, text] {
            guarded(*ui, QStringLiteral("WortSuchenKommentarlisteEingrenzen"), [&] {
                const wordsearch::FilterResult r =
                    wordsearch::runFilter(*store, wordsearch::FilterKind::Note, text, flags->FilterAbort);
                if (r.outcome == wordsearch::FilterResult::Stopped || r.outcome == wordsearch::FilterResult::NoDatabase)
                    return;
                // The inner function refers to r and self in the task's own frame, so it must have
                // finished before that frame is left. The panel is tested here, on the main
                // thread.
                ui->runOnMain([&] {
                    if (!self) return;
                    self->notesFound(r.notes);
                });
            });
            // Stands outside the guarded body so that the early return for a stopped filter or a
            // lacking database still gets here. It needs no panel, so the filter is ended even if
            // the panel is gone.
            ui->runOnMain([flags] { wordsearch::endFilter(*flags, wordsearch::FilterFamily::Note); });
        });
    });
}

void NotePanel::notesFound(QVector<QPair<quint32, QString>> notes) {
    // The list is refilled in place: the chosen place stays while the new
    // list still reaches it; beyond its end the last row is chosen.
    const int chosen = StringGridKommentar->currentIndex().row();
    // Taken before the list is moved into the model.
    const int n = int(notes.size());
    m_refilling = true;
    m_notes->setNotes(std::move(notes));
    // The row number is kept, not the note, so another note may now stand there. The select
    // handler is muted meanwhile, so the buttons stay as they were.
    if (chosen >= 0 && chosen < n) StringGridKommentar->setCurrentIndex(m_notes->index(chosen, 0));
    m_refilling = false;
    // With row 7 chosen and 5 notes found, row 4 is taken, and this time the select handler runs
    // and updates the buttons. With no row chosen, or an empty list, nothing is selected.
    if (chosen >= n && n > 0) StringGridKommentar->setCurrentIndex(m_notes->index(n - 1, 0));
}

// A row that changes while the user is still typing is no choice, so it does not arm the OK
// button. Otherwise the list takes over and the button for a new note goes off, which lets Return
// tell the two apart.
void NotePanel::StringGridKommentarSelectCell(int row) {
    if (row < 0) return;
    if (EditKommentar->hasFocus()) {
        ButtonKommentarBisher->setEnabled(false);
        setShadow(RectangleKommentarBisher, false);
    } else {
        ButtonKommentarNeu->setEnabled(false);
        ButtonKommentarBisher->setEnabled(true);
        setShadow(RectangleKommentarBisher, true);
    }
}

bool NotePanel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EditKommentar) {
        if (e->type() == QEvent::FocusIn) {
            setShadow(RectangleKommentar, true);
            ButtonKommentarNeu->setEnabled(!wordsearch::cleanedNote(EditKommentar->text()).isEmpty());
            ButtonKommentarBisher->setEnabled(false);
            setShadow(RectangleKommentarBisher, false);
        } else if (e->type() == QEvent::FocusOut) {
            // Only the shadow goes; the button for a new note keeps its state until a row is
            // chosen.
            setShadow(RectangleKommentar, false);
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Escape:
            // Returning true keeps the line edit and the panel's keyPressEvent from acting on the
            // same key again.
            case Qt::Key_Cancel: KommentarOhneUebernehmen(); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter: KommentarNeuUebernehmen(); return true;
            case Qt::Key_Down:
                if (m_notes->rowCount() > 0) {
                    // The focus must move first, because the select handler looks at whether the
                    // field still has it. The states are then set by hand too, since no change is
                    // signalled when row 0 was already current.
                    StringGridKommentar->setFocus();
                    StringGridKommentar->setCurrentIndex(m_notes->index(0, 0));
                    setShadow(RectangleKommentarBisher, true);
                    ButtonKommentarBisher->setEnabled(true);
                    ButtonKommentarNeu->setEnabled(false);
                }
                return true;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Gets the keys that the focused child did not use, for instance from the list. The enabled button
// shows which choice Return confirms.
void NotePanel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: KommentarOhneUebernehmen(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ButtonKommentarNeu->isEnabled())
            KommentarNeuUebernehmen();
        else if (ButtonKommentarBisher->isEnabled())
            KommentarBisherUebernehmen();
        else
            nichtsGewaehlt();
        return;
    default: QWidget::keyPressEvent(e);
    }
}

void NotePanel::KommentarNeuUebernehmen() {
    guarded(m_ui, QStringLiteral("KommentarNeuUebernehmen"), [&] {
        const QString text = wordsearch::cleanedNote(EditKommentar->text());
        // Return in the field calls this directly, so the text can be empty although the button
        // would be disabled.
        if (text.isEmpty()) {
            m_ui.information(QStringLiteral("Bitte geben Sie einen Kommentar ein."));
            EditKommentar->setFocus();
            return;
        }
        AktuelleNotiz = text;
        store::DataStore* store = m_host.dataStore ? m_host.dataStore() : nullptr;
        // From here on a failure leaves the panel open and delivers nothing; only reaching
        // PanelKommentarVerbergen ends the dialogue.
        if (!store || !store->ensureOpen()) return;
        if (m_host.flags && m_host.flags->FilterAbort) return;
        store::UserDictionaryWrites writes(*store);
        const Result<quint32> nr = writes.noteNumber(text);
        // 0 means no note throughout this class, so it cannot serve as the number of a typed one.
        if (!nr || nr.value() == 0) {
            m_ui.message(QStringLiteral("Neue DatensatzNr. der Notiz konnte nicht ermittelt werden."));
            return;
        }
        NoteNumber = nr.value();
        PanelKommentarVerbergen();
    });
}

void NotePanel::KommentarBisherUebernehmen() {
    guarded(m_ui, QStringLiteral("KommentarBisherUebernehmen"), [&] {
        const NoteListModel::Note* note = m_notes->noteAt(StringGridKommentar->currentIndex().row());
        if (!note) return nichtsGewaehlt();  // the list was refilled meanwhile
        NoteNumber = note->first;
        AktuelleNotiz = note->second;
        PanelKommentarVerbergen();
    });
}

// A new entry, or one without a note, is finished at once with 0 and an empty text. Otherwise the
// user is asked first.
void NotePanel::KommentarOhneUebernehmen() {
    guarded(m_ui, QStringLiteral("KommentarOhneUebernehmen"), [&] {
        NoteNumber = 0;
        AktuelleNotiz.clear();
        // Esc also presses this button: a note the row has goes only when the user says so.
        if (m_bisherigeNr != 0 &&
            !m_ui.askYesNo(QStringLiteral("Der Eintrag hat den Kommentar [") + m_bisherigeNotiz +
                           QStringLiteral("].\n\nSoll der Kommentar entfernt werden?"))) {
            // Answering no does not return to the panel: an entry with note 12 goes on with 12 and
            // its old text, while yes sends 0 and an empty one.
            NoteNumber = m_bisherigeNr;
            AktuelleNotiz = m_bisherigeNotiz;
        }
        PanelKommentarVerbergen();
    });
}

void NotePanel::nichtsGewaehlt() {
    m_ui.information(QStringLiteral("Bitte geben Sie einen neuen Kommentar ein oder wählen Sie einen bisherigen "
                                    "aus der Liste.\n\nOhne Kommentar speichern Sie mit [Ohne Kommentar] (Esc)."));
    // Regaining the focus also runs the FocusIn branch, which sets the buttons to match the field.
    EditKommentar->setFocus();
}

// The shared end of the three choices. It does not hide the panel itself; that is left to the
// receiver of chosen.
void NotePanel::PanelKommentarVerbergen() {
    TimerKommentarSuchen->stop();
    if (m_host.chosen) m_host.chosen(NoteNumber, AktuelleNotiz);
    // Cleared after the callback, so the next entry does not inherit this note. A former note set
    // from within chosen would be lost here.
    m_bisherigeNr = 0;
    m_bisherigeNotiz.clear();
}

} // namespace qw::shell
