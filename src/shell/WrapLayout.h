#pragma once

#include <QLayout>
#include <QList>

namespace qw::shell {

// Places its items left to right and wraps them into rows, each row
// centred or at the left; its height follows the wrapped rows.
class WrapLayout : public QLayout {
public:
    WrapLayout(QWidget* parent, int gapAcross, int gapDown, bool centred = true);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_across;
    int m_down;
    bool m_centred;
};

} // namespace qw::shell
