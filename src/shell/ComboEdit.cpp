#include "shell/ComboEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QStyle>

namespace qw::shell {

ComboEdit::ComboEdit(QWidget* parent) : QLineEdit(parent) {
    m_list = new QListWidget(this);
    m_list->setWindowFlags(Qt::Popup);
    m_list->setObjectName(QStringLiteral("ComboEditList"));
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setUniformItemSizes(true);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, &ComboEdit::pick);
    QAction* arrow = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    arrow->setToolTip(QStringLiteral("Liste öffnen (F4)"));
    connect(arrow, &QAction::triggered, this, [this] { popupVisible() ? hidePopup() : showPopup(); });
}

ComboEdit::~ComboEdit() = default;

void ComboEdit::setItems(const QStringList& items) {
    m_items = items;
    m_index = -1;
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_list->addItems(items);
    m_list->setUpdatesEnabled(true);
}

void ComboEdit::setCurrentIndex(int index) {
    selectIndex(index);
    if (m_index >= 0) setText(m_items[m_index]);
}

bool ComboEdit::popupVisible() const { return m_list->isVisible(); }

void ComboEdit::showPopup() {
    if (popupVisible()) return;
    emit popupOpened();
    const int rows = std::clamp(count(), 1, m_rows);
    const int rowHeight = std::max(m_list->sizeHintForRow(0), fontMetrics().height() + 4);
    QPoint at = mapToGlobal(QPoint(0, height()));
    m_list->resize(width(), rows * rowHeight + 2 * m_list->frameWidth());
    if (const QScreen* s = screen(); s && at.y() + m_list->height() > s->availableGeometry().bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - m_list->height());
    m_list->move(at);
    if (m_index >= 0) m_list->setCurrentRow(m_index);
    m_list->show();
}

void ComboEdit::hidePopup() {
    if (popupVisible()) m_list->hide();
}

void ComboEdit::pick(QListWidgetItem* item) {
    setCurrentIndex(m_list->row(item));
    hidePopup();
}

void ComboEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        popupVisible() ? hidePopup() : showPopup();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// Keys in the open list: Enter picks, Esc closes, the rest goes to the field.
bool ComboEdit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_list) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (QListWidgetItem* item = m_list->currentItem()) pick(item);
                else hidePopup();
                return true;
            case Qt::Key_Escape:
            case Qt::Key_F4: hidePopup(); return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: return false;
            default: QLineEdit::keyPressEvent(k); return true;
            }
        }
        // Every close, also by a click outside, ends here once.
        if (e->type() == QEvent::Hide) emit popupClosed();
    }
    return QLineEdit::eventFilter(watched, e);
}

} // namespace qw::shell
