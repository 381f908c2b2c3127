#pragma once

#include "shell/Icons.h"

#include <QColor>

class QAbstractButton;
class QLabel;
class QWidget;

namespace qw::shell {

// The fills of the preview and context-word frames.
constexpr uint FrameFillLight = 0xFFFFFFFF;
constexpr uint FrameFillDark = 0xFF1F1F1F;
// The fill the transfer preview frame is created with.
constexpr uint FrameFillSnow = 0xFFFFFAFA;

// The colour of the monochrome icons: black in the light theme, white in the dark one.
QColor monochromeColour(bool light);

// A button whose icon is one of the monochrome icons and follows the theme.
void setMonochromeIcon(QAbstractButton* button, IconId id, int size = 32);
// A button or label whose picture has a light and a dark twin.
void setTwinIcon(QAbstractButton* button, IconId id, QColor light, QColor dark, int size);
void setTwinPicture(QLabel* label, IconId id, QColor light, QColor dark, int size);

// A frame whose fill follows the theme (from the first toggle on).
void setThemeFrame(ColorRect* frame);

// The pictures of one theme below root: the monochrome icons, the twin
// pictures, and the fills of the theme's frames.
void applyThemePictures(QWidget& root, bool light);

// The colour a themed button's icon was last drawn in.
QColor iconColourOf(const QAbstractButton* button);

} // namespace qw::shell
