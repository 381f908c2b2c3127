#pragma once

#include "shell/Icons.h"

#include <QWidget>

class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace qw::shell {

// MultiViewKlappmenue: the side menu. As a drawer it lies over the content
// when opened by its master button; as a navigation pane it stays on screen
// as a 50-unit strip of icons beside the content.
class SideMenu : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Drawer, NavigationPane };
    static constexpr int DrawerWidth = 250;
    static constexpr int CollapsedWidth = 50;
    static constexpr int RowHeight = 46;

    explicit SideMenu(QWidget* parent);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool masterShown() const { return m_open; }
    void showMaster();
    void HideMaster();
    void toggleMaster();

    // A row button of 250 by 46 with its icon at x 12 and its label at x 64.
    QToolButton* addRow(const QString& objectName, IconId icon, const QString& text, const QString& hint = {},
                        int spaceAbove = 0);
    void setIconColour(const QColor& c);

    // Where the menu sits: its top and the height it may fill.
    void placeIn(int top, int height);

signals:
    void shown();
    void hidden();
    void reduceClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyGeometry();

    Mode m_mode = Mode::Drawer;
    bool m_open = false;
    int m_top = 0;
    int m_height = 0;
    QScrollArea* m_scroll;
    QWidget* m_rows;
    QVBoxLayout* m_layout;
    QWidget* m_reduceRow;
    QList<QPair<QToolButton*, IconId>> m_buttons;
};

} // namespace qw::shell
