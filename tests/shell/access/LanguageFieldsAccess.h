#pragma once

// The list filters of the language and country fields as the tests reach
// them: their retry timer by its name.

#include "Named.h"

#include <QTimer>

namespace qw::test {

QW_CONTROL(QTimer, TimerSpracheSuchen)

} // namespace qw::test
