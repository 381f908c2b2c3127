#pragma once

// The note panel as the tests reach it: its controls by their names.

#include "Named.h"

#include "shell/NotePanel.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace qw::test {

QW_CONTROL(shell::NotePanel, PanelKommentar)
QW_CONTROL(QLineEdit, EditKommentar)
QW_CONTROL(QToolButton, ButtonKommentarNeu)
QW_CONTROL(QToolButton, ButtonKommentarBisher)
QW_CONTROL(QToolButton, ButtonKommentarOhne)
QW_CONTROL(QTableView, StringGridKommentar)

} // namespace qw::test
