#pragma once

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace qw::shell {

// The monochrome icons of the buttons and menus.
enum class IconId { Menu, Back, Theme, Text, Search, Books, Settings, Info, Home, Exit, Reduce, Trash, Help,
                    File, Reload, Logo, Collapse };

QIcon shellIcon(IconId id, const QColor& colour, int size = 48);

// A filled rectangle whose colour is one ARGB word; tests read it back.
class ColorRect : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint fillColor READ fillColor WRITE setFillColor)
public:
    explicit ColorRect(QWidget* parent = nullptr, uint argb = 0);
    uint fillColor() const { return m_argb; }
    void setFillColor(uint argb);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    uint m_argb;
};

} // namespace qw::shell
