#pragma once

#include <QLineEdit>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace qw::shell {

// An edit field with a drop-down list of items: the text is typed freely,
// the list is filled by the program and opened by the arrow button or F4;
// picking an item makes it the text. The list opens and closes with signals
// of their own, so the field's handlers can act on them.
class ComboEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ComboEdit(QWidget* parent = nullptr);
    ~ComboEdit() override;

    void setItems(const QStringList& items);
    void clearItems() { setItems({}); }
    const QStringList& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    // The selected item, -1 for none. Selecting an item makes it the text.
    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    // Selects without changing the text.
    void selectIndex(int index) { m_index = index >= 0 && index < count() ? index : -1; }
    void setDropDownCount(int rows) { m_rows = rows; }

    void showPopup();
    void hidePopup();
    bool popupVisible() const;

signals:
    void popupOpened();
    void popupClosed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pick(QListWidgetItem* item);

    QStringList m_items;
    int m_index = -1;
    int m_rows = 20;
    QListWidget* m_list = nullptr;
};

} // namespace qw::shell
