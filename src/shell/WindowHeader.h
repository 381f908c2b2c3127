#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace qw::shell {

class ColorRect;

// The header colours of the two themes.
constexpr uint HeaderBlueLight = 0xFF428BCA;
constexpr uint HeaderBlueDark = 0xFF2A6596;

// LayoutHeader: the bar over the pages. Its fill RectangleHeaderHintergrund
// carries the theme's blue or a question's status colour; on it the menu
// button ButtonHauptmenue (or the back button ButtonBack), the title
// LabelTitelzeile and the theme button ButtonSylesAuswahl.
class WindowHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int Height = 56;

    explicit WindowHeader(QWidget* parent);

    void setTitle(const QString& title);
    uint colour() const;
    void setColour(uint argb);
    // The back button in place of the menu button.
    void showBack(bool back);
    // The menu button, locked while a question waits for its answer.
    void setMenuEnabled(bool enabled);

signals:
    void menuClicked();
    void backClicked();
    void themeClicked();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ColorRect* RectangleHeaderHintergrund;
    QToolButton* ButtonHauptmenue;
    QToolButton* ButtonBack;
    QToolButton* ButtonSylesAuswahl;
    QLabel* LabelTitelzeile;
};

} // namespace qw::shell
