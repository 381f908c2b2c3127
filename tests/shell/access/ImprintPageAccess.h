#pragma once

// The imprint as the tests reach it: its controls by their names.

#include "Named.h"

#include <QLabel>

namespace qw::test {

QW_CONTROL(QLabel, LabelImpressumVersionNummer)
QW_CONTROL(QLabel, LabelImpressumWbVersionNummer)

} // namespace qw::test
