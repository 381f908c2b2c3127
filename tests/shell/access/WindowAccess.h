#pragma once

// The window's frame as the tests reach it: the header's controls, the side
// menu and the content area, by their names.

#include "Named.h"
#include "shell/Icons.h"
#include "shell/SideMenu.h"
#include "shell/WindowHeader.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace qw::test {

QW_CONTROL(shell::WindowHeader, LayoutHeader)
QW_CONTROL(shell::ColorRect, RectangleHeaderHintergrund)
QW_CONTROL(QLabel, LabelTitelzeile)
QW_CONTROL(QToolButton, ButtonHauptmenue)
QW_CONTROL(QToolButton, ButtonBack)
QW_CONTROL(QToolButton, ButtonSylesAuswahl)
QW_CONTROL(shell::SideMenu, MultiViewKlappmenue)
QW_CONTROL(QWidget, LayoutKontent)

} // namespace qw::test
