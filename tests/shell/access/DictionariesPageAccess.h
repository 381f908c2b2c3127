#pragma once

// The dictionaries page as the tests reach it: its controls by their names.

#include "Named.h"

#include "shell/StatisticsGrid.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace qw::test {

QW_CONTROL(QLabel, LabelHauptWbWortAnzahl)
QW_CONTROL(QLabel, LabelHauptWbKuerzelAnzahl)
QW_CONTROL(QLabel, LabelCustomWbWortAnzahl)
QW_CONTROL(QLabel, LabelCustomWbKuerzelAnzahl)
QW_CONTROL(shell::StatisticsGrid, StringGridHauptWbStatistik)
QW_CONTROL(shell::StatisticsGrid, StringGridCustomWbStatistik)
QW_CONTROL(QPushButton, ButtonExportCustWbToJSON)
QW_CONTROL(QPushButton, ButtonImportCustWbFromJSON)
QW_CONTROL(QProgressBar, ProgressBarCustWbJsonExport)

} // namespace qw::test
