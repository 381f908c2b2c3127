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

const char* const Frames[] = {"RectangleStenogramm", "RectangleStenogramm_MTUE", "RectangleWoerterLinks",
                              "RectangleWoerterRechts"};
const char* const InkFrames[] = {"TextKuerzelNeuHinweis", "RectangleKuerzelNeu"};

void paintIcon(QAbstractButton* b, IconId id, const QColor& c, int size) {
    b->setIcon(shellIcon(id, c, size));
    b->setProperty(IconColour, c);
}

} // namespace

QColor monochromeColour(bool light) { return light ? QColor(Qt::black) : QColor(Qt::white); }

void setMonochromeIcon(QAbstractButton* button, IconId id, int size) {
    button->setProperty(MonoIcon, int(id));
    button->setProperty(IconSize, size);
    // A button made while the dark theme is on takes the dark colour at once.
    const QWidget* top = button->window();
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
    for (const char* name : Frames)
        if (auto* f = root.findChild<ColorRect*>(QLatin1String(name))) f->setFillColor(light ? FrameFillLight : FrameFillDark);
    for (const char* name : InkFrames)
        if (auto* f = root.findChild<ColorRect*>(QLatin1String(name))) f->setFillColor(light ? FrameInkLight : FrameInkDark);
}

void markTwinPictures(QWidget& root) {
    const QColor blue(0x42, 0x8B, 0xCA), paleBlue(0x8F, 0xBF, 0xE8);
    for (auto [name, id] : {std::pair{"ButtonTextUebertragen", IconId::Text}, std::pair{"ButtonWortSuchen", IconId::Search}})
        if (auto* b = root.findChild<QAbstractButton*>(QLatin1String(name))) setTwinIcon(b, id, blue, paleBlue, 96);
    if (auto* logo = root.findChild<QLabel*>(QStringLiteral("ImageImpressumLogo")))
        setTwinPicture(logo, IconId::Logo, Qt::black, Qt::white, 96);
}

QColor iconColourOf(const QAbstractButton* button) { return button->property(IconColour).value<QColor>(); }

} // namespace qw::shell
