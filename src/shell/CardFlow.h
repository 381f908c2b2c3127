#pragma once

#include <QLayout>
#include <QList>
#include <QScrollArea>

namespace qw::shell {

// Places its items left to right and wraps them into rows; its height
// follows the wrapped content.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int hSpacing, int vSpacing);
    ~FlowLayout() override;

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
    int m_h;
    int m_v;
};

// The card page of the settings and the dictionaries: header and section
// pairs in a flow, wide (one row per pair) when the page is wider than the
// threshold, 555 wide (header above section) otherwise; inside a scroll box.
class CardFlow : public QScrollArea {
public:
    CardFlow(QWidget* parent, const QString& scrollName, const QString& flowName, int threshold, int wideWidth);

    // A header of the given width, then its section (550 wide).
    void addCard(QWidget* header, int headerWidth, QWidget* section);
    QWidget* flow() const { return m_flow; }
    bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange();
    QWidget* m_flow;
    FlowLayout* m_layout;
    int m_threshold;
    int m_wideWidth;
    bool m_wide = false;
};

} // namespace qw::shell
