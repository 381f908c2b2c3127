/*
 * Flows items into rows, with arrange both measuring and placing them. heightForWidth runs it
 * without moving anything and setGeometry runs it to apply positions, so the reported height and
 * the placed rows follow the same wrapping. Items that report themselves empty take no room and no
 * gap.
 */
#include "shell/WrapLayout.h"

#include <QWidget>

namespace qw::shell {

WrapLayout::WrapLayout(QWidget* parent, int gapAcross, int gapDown, bool centred)
    : QLayout(parent), m_across(gapAcross), m_down(gapDown), m_centred(centred) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt returns null once the list is empty, which ends the loop.
WrapLayout::~WrapLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* WrapLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize WrapLayout::minimumSize() const {
    QSize s;
    for (const QLayoutItem* item : m_items) s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int i = 0;
    const int n = int(m_items.size());
    while (i < n) {
        // One row: as many items as fit, at least one.
        int rowWidth = 0, rowHeight = 0, end = i;
        while (end < n) {
            if (m_items[end]->isEmpty()) {
                ++end;
                continue;
            }
            const QSize hint = m_items[end]->sizeHint();
            const int next = rowWidth == 0 ? hint.width() : rowWidth + m_across + hint.width();
            // A row's first item is taken however wide, so the outer loop advances. With gap 10
            // and area width 100, three items 40 wide give 40, 90, then 140, which wraps.
            if (rowWidth > 0 && next > area.width()) break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, hint.height());
            ++end;
        }
        if (apply) {
            int x = area.x() + (m_centred ? std::max(0, (area.width() - rowWidth) / 2) : 0);
            for (int k = i; k < end; ++k) {
                if (m_items[k]->isEmpty()) continue;
                const QSize hint = m_items[k]->sizeHint();
                m_items[k]->setGeometry(QRect(QPoint(x, y), hint));
                x += hint.width() + m_across;
            }
        }
        i = end;
        // The row loop breaks only at a non-empty item, so i < n means another row follows and no
        // gap trails.
        if (rowHeight > 0) y += rowHeight + (i < n ? m_down : 0);
    }
    return y - rect.y() + contentsMargins().bottom();
}

} // namespace qw::shell
