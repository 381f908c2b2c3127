#pragma once

// The progress displays as the tests reach them: their controls by their
// names, and what the layer and the overlay counted.

#include "Named.h"

#include "shell/ProgressOverlay.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

template <>
struct qw::shell::TestAccess<qw::shell::DimmingLayer> {
    static int swallowed(const DimmingLayer& layer) { return layer.m_swallowed; }
};

template <>
struct qw::shell::TestAccess<qw::shell::ProgressPanel> {
    static int refreshes(const ProgressPanel& panel) { return panel.m_refreshes; }
};

namespace qw::test {

QW_CONTROL(shell::DimmingLayer, PanelHintergrund)
QW_CONTROL(shell::ProgressPanel, PanelProgress)
QW_CONTROL(QProgressBar, ProgressBar)
QW_CONTROL(QProgressBar, ProgressBarTeil)
QW_CONTROL(QProgressBar, ProgressBarGesamt)
QW_CONTROL(QLabel, LabelProgressTeil)
QW_CONTROL(QLabel, LabelProgressGesamt)
QW_CONTROL(QPushButton, ButtonAbbruch)

// Mouse presses the dimming layer took.
inline int swallowed(const shell::DimmingLayer& layer) { return shell::TestAccess<shell::DimmingLayer>::swallowed(layer); }
// How often the overlay's bars were refreshed from a state.
inline int refreshes(const shell::ProgressPanel& panel) { return shell::TestAccess<shell::ProgressPanel>::refreshes(panel); }

} // namespace qw::test
