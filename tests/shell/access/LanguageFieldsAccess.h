#pragma once

// The list filters of the language and country fields as the tests reach
// them: their retry timers by their names.

#include "Named.h"

#include <QTimer>

namespace qw::test {

QW_CONTROL(QTimer, TimerSpracheSuchen)
QW_CONTROL(QTimer, TimerWortSuchen)

} // namespace qw::test
