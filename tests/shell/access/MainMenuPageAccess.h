#pragma once

// The main menu as the tests reach it: its controls by their names.

#include "Named.h"

#include <QCheckBox>
#include <QToolButton>
#include <QWidget>

namespace qw::test {

QW_CONTROL(QToolButton, ButtonTextUebertragen)
QW_CONTROL(QToolButton, ButtonWortSuchen)
QW_CONTROL(QWidget, LayoutHauptmenueFuss)
QW_CONTROL(QWidget, LayoutHauptmenueAktuell)
QW_CONTROL(QCheckBox, SwitchCacheWBs)
QW_CONTROL(QCheckBox, SwitchCacheStenogramme)

} // namespace qw::test
