#pragma once

// The settings page as the tests reach it: its controls by their names.

#include "Named.h"

#include "shell/SettingsPage.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

namespace qw::test {

QW_CONTROL(QScrollArea, ScrollBoxEinstellungen)
QW_CONTROL(QComboBox, PopupBoxEinstUISprache)
QW_CONTROL(QComboBox, PopupBoxEinstUILayout)
QW_CONTROL(QComboBox, PopupBoxEinstUIMaske)
QW_CONTROL(QComboBox, PopupBoxEinstUIMenue)
QW_CONTROL(shell::PickerBox, ComboBoxEinstUIHandbuch)
QW_CONTROL(shell::PickerBox, ComboBoxEinstUIDatenpfad)
QW_CONTROL(QLabel, LabelEinstUIDatenpfad)
QW_CONTROL(QComboBox, PopupBoxEinstHauptsprachen)
QW_CONTROL(QComboBox, ComboBoxEinstSprache1)
QW_CONTROL(QComboBox, ComboBoxEinstSprache2)
QW_CONTROL(QComboBox, ComboBoxEinstLand)
QW_CONTROL(QComboBox, ComboBoxEinstRegion)
QW_CONTROL(QComboBox, PopupBoxEinstAnzahlWortverbindungen)
QW_CONTROL(QComboBox, PopupBoxEinstUpdateHaeufigkeit)

} // namespace qw::test
