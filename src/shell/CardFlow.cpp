#include "shell/CardFlow.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace qw::shell {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing) : QLayout(parent), m_h(hSpacing), m_v(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->widget() && item->widget()->isHidden()) continue;
        const QSize hint = item->sizeHint();
        int h = hint.height();
        if (item->hasHeightForWidth()) h = item->heightForWidth(hint.width());
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_v;
            rowHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), QSize(hint.width(), h)));
        x += hint.width() + m_h;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight - rect.y() + m.bottom();
}

CardFlow::CardFlow(QWidget* parent, const QString& scrollName, const QString& flowName, int threshold, int wideWidth)
    : QScrollArea(parent), m_threshold(threshold), m_wideWidth(wideWidth) {
    setObjectName(scrollName);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 10, 0, 10);
    m_flow = new QWidget(inner);
    m_flow->setObjectName(flowName);
    m_layout = new FlowLayout(m_flow, 5, 10);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addWidget(m_flow);
    column->addStretch(1);
    row->addLayout(column);
    row->addStretch(1);
    setWidget(inner);
    arrange();
}

void CardFlow::addCard(QWidget* header, int headerWidth, QWidget* section) {
    header->setFixedWidth(headerWidth);
    section->setFixedWidth(550);
    m_layout->addWidget(header);
    m_layout->addWidget(section);
}

void CardFlow::resizeEvent(QResizeEvent* e) {
    // The flow's width first: the scroll area then sizes its content to the
    // new minimum, not to the one of the previous width.
    arrange();
    QScrollArea::resizeEvent(e);
}

void CardFlow::arrange() {
    m_wide = width() > m_threshold;
    m_flow->setFixedWidth(m_wide ? m_wideWidth : 555);
    if (QWidget* inner = widget(); inner && inner->layout()) inner->layout()->activate();
}

} // namespace qw::shell
