#include "shell/LanguageFields.h"

#include "common/GermanText.h"
#include "common/Settings.h"
#include "store/DataStore.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace qw::shell {
namespace {

void selectAll(QComboBox* box) {
    if (QLineEdit* e = box->lineEdit()) e->setSelection(0, 999);
}

void caretToEnd(QComboBox* box) {
    if (QLineEdit* e = box->lineEdit()) e->setCursorPosition(int(e->text().size()));
}

void applyCaret(QComboBox* box, wordsearch::Caret c) {
    c == wordsearch::Caret::SelectAll ? selectAll(box) : caretToEnd(box);
}

// The name each field's filter shows its failures under.
QString filterName(wordsearch::ComboField kind) {
    switch (kind) {
    case wordsearch::ComboField::Land: return QStringLiteral("WortSuchenLandesListeEingrenzen");
    case wordsearch::ComboField::Sprache1Transfer: return QStringLiteral("MTUE_SprachenListe_1_Eingrenzen");
    case wordsearch::ComboField::Sprache2Transfer: return QStringLiteral("MTUE_SprachenListe_2_Eingrenzen");
    case wordsearch::ComboField::Sprache: break;
    }
    return QStringLiteral("WortSuchenSprachenListeEingrenzen");
}

} // namespace

LanguageFields::LanguageFields(QObject* parent, UiPort& ui, SettingsValues& settings, TaskSlots& tasks,
                               std::function<store::DataStore*()> dataStore)
    : QObject(parent), m_ui(ui), m_settings(settings), m_tasks(tasks), m_dataStore(std::move(dataStore)) {
    TimerSpracheSuchen = new QTimer(this);
    TimerSpracheSuchen->setObjectName(QStringLiteral("TimerSpracheSuchen"));
    TimerSpracheSuchen->setInterval(20);
    // The timer re-issues the request that met a running filter and stops when none waits.
    connect(TimerSpracheSuchen, &QTimer::timeout, this, [this] {
        if (!m_pendingListRequest) return TimerSpracheSuchen->stop();
        if (m_flags.FilterBusy) return;
        auto request = std::move(m_pendingListRequest);
        m_pendingListRequest = nullptr;
        TimerSpracheSuchen->stop();
        request();
    });
}

void LanguageFields::watch(QComboBox* box, Field field) {
    QObject* popup = box->view()->window();
    box->installEventFilter(this);
    popup->installEventFilter(this);
    m_watched.push_back({box, popup, std::move(field)});
}

QStringList LanguageFields::fullLanguageList() const {
    store::DataStore* s = m_dataStore ? m_dataStore() : nullptr;
    if (!s) return {};
    return text::upper(m_settings.EinstSprachenAlle) == QLatin1String("A") ? s->lists.AlleSprachenListe
                                                                            : s->lists.HauptsprachenListe;
}

void LanguageFields::startListFilter(QComboBox* box, wordsearch::ComboField field, const QString& text) {
    store::DataStore* s = m_dataStore ? m_dataStore() : nullptr;
    if (!s) return;
    const wordsearch::FilterKind kind =
        field == wordsearch::ComboField::Land ? wordsearch::FilterKind::Country : wordsearch::FilterKind::Language;
    box->hidePopup();
    TimerSpracheSuchen->stop();
    m_pendingListRequest = nullptr;
    QPointer<QComboBox> target(box);
    QPointer<LanguageFields> self(this);
    UiPort* ui = &m_ui;
    wordsearch::FilterFlags* f = &m_flags;
    const QStringList full = fullLanguageList();
    const QString name = filterName(field);
    m_tasks.start(TaskSlot::LanguageList, [=] {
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

void LanguageFields::comboEnter(QComboBox* box, wordsearch::ComboField field) {
    const bool country = field == wordsearch::ComboField::Land;
    const QString text = country ? wordsearch::countrySearchText(box->currentText())
                                 : wordsearch::languageSearchText(box->currentText());
    {
        const QSignalBlocker block(box);
        box->setEditText(text);
    }
    const wordsearch::FilterStart start =
        wordsearch::requestFilter(m_flags, wordsearch::FilterFamily::List, text, country ? 0 : 2);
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
        startListFilter(box, field, text);
    }
    text.size() > 2 ? selectAll(box) : caretToEnd(box);
}

void LanguageFields::comboLeft(QComboBox* box, wordsearch::ComboField field) {
    store::DataStore* s = m_dataStore ? m_dataStore() : nullptr;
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

void LanguageFields::listClosed(QComboBox* box, const Field& field) {
    const int i = box->currentIndex();
    const std::optional<QString> item = i >= 0 ? std::optional(box->itemText(i)) : std::nullopt;
    const wordsearch::CloseState c = wordsearch::listCloses(field.kind, item, box->currentText());
    {
        const QSignalBlocker block(box);
        box->setEditText(c.text);
    }
    if (field.countryChanged) field.countryChanged();
    if (c.toStenokuerzel && field.focusOnAfterPick)
        field.focusOnAfterPick();
    else
        applyCaret(box, c.caret);
}

const LanguageFields::Watched* LanguageFields::watchedOf(QObject* o, bool& popup) const {
    for (const Watched& w : m_watched) {
        if (!w.box || !w.popup) continue;
        if (o == w.box.data() || o == w.popup.data()) {
            popup = o == w.popup.data();
            return &w;
        }
    }
    return nullptr;
}

bool LanguageFields::eventFilter(QObject* watched, QEvent* e) {
    bool popup = false;
    const Watched* w = watchedOf(watched, popup);
    auto* box = w ? qobject_cast<QComboBox*>(w->box.data()) : nullptr;
    if (!box) return QObject::eventFilter(watched, e);
    const Field field = w->field;
    if (!popup && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            guarded(m_ui, box->objectName() + QStringLiteral("KeyDown"), [&] { comboEnter(box, field.kind); });
            return true;
        }
    } else if (!popup && e->type() == QEvent::FocusOut) {
        // A list opening takes the focus for a moment; that is no leaving.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) comboLeft(box, field.kind);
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
                guarded(m_ui, target->objectName() + QStringLiteral("ClosePopup"), [&] { listClosed(target, field); });
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, e);
}

} // namespace qw::shell
