/*
 * Draws icons and frame fills in the colours of the light or dark theme. The setters leave a
 * widget's icon number, size and colours on the widget itself as dynamic properties, so no list of
 * themed widgets is kept. applyThemePictures finds the marked widgets below a root and redraws
 * them from those properties. The root also remembers the theme, which monochrome buttons made
 * later look up.
 */
#include "shell/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace qw::shell {

namespace {

const char* const MonoIcon = "qwMonoIcon";
const char* const IconSize = "qwIconSize";
const char* const TwinIcon = "qwTwinIcon";
const char* const TwinLight = "qwTwinLight";
const char* const TwinDark = "qwTwinDark";
const char* const IconColour = "qwIconColour";
const char* const ThemeFrame = "qwThemeFrame";

void paintIcon(QAbstractButton* b, IconId id, const QColor& c, int size) {
    b->setIcon(shellIcon(id, c, size));
    // Kept beside the icon because a QIcon cannot tell its colour; iconColourOf reads it back.
    b->setProperty(IconColour, c);
}

} // namespace

QColor monochromeColour(bool light) { return light ? QColor(Qt::black) : QColor(Qt::white); }

void setMonochromeIcon(QAbstractButton* button, IconId id, int size) {
    button->setProperty(MonoIcon, int(id));
    button->setProperty(IconSize, size);
    // A button made while the dark theme is on takes the dark colour at once.
    const QWidget* top = button->window();
    // A window on which no theme has been applied lacks the property, and the invalid value reads
    // as false, thus as light. The property is found only when applyThemePictures was given the
    // button's own window as root.
    const bool light = !top || !top->property("qwDarkTheme").toBool();
    paintIcon(button, id, monochromeColour(light), size);
}

void setTwinIcon(QAbstractButton* button, IconId id, QColor light, QColor dark, int size) {
    button->setProperty(TwinIcon, int(id));
    button->setProperty(IconSize, size);
    button->setProperty(TwinLight, light);
    button->setProperty(TwinDark, dark);
    paintIcon(button, id, light, size);
}

void setTwinPicture(QLabel* label, IconId id, QColor light, QColor dark, int size) {
    label->setProperty(TwinIcon, int(id));
    label->setProperty(IconSize, size);
    label->setProperty(TwinLight, light);
    label->setProperty(TwinDark, dark);
    label->setPixmap(shellIcon(id, light, size).pixmap(size, size));
    label->setProperty(IconColour, light);
}

void applyThemePictures(QWidget& root, bool light) {
    root.setProperty("qwDarkTheme", !light);
    const QColor mono = monochromeColour(light);
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // Reads as 0 on an unmarked widget, which neither branch below then uses.
        const int size = w->property(IconSize).toInt();
        if (const QVariant m = w->property(MonoIcon); m.isValid()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) paintIcon(b, IconId(m.toInt()), mono, size);
        } else if (const QVariant t = w->property(TwinIcon); t.isValid()) {
            const QColor c = w->property(light ? TwinLight : TwinDark).value<QColor>();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                paintIcon(b, IconId(t.toInt()), c, size);
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                l->setPixmap(shellIcon(IconId(t.toInt()), c, size).pixmap(size, size));
                l->setProperty(IconColour, c);
            }
        }
    }
    // Frames carry their own mark; a ColorRect without it reads false and keeps its fill.
    for (ColorRect* f : root.findChildren<ColorRect*>())
        if (f->property(ThemeFrame).toBool()) f->setFillColor(light ? FrameFillLight : FrameFillDark);
}

void setThemeFrame(ColorRect* frame) { frame->setProperty(ThemeFrame, true); }

QColor iconColourOf(const QAbstractButton* button) { return button->property(IconColour).value<QColor>(); }

} // namespace qw::shell
