#pragma once

#include <QString>

// Number texts of the generated documents: "." as decimal separator, no
// grouping, whatever the locale.
namespace qw::writers::fmt {

// Fixed point with exactly `decimals` decimals, rounded half away from zero
// on the value's 15-significant-digit decimal expansion, so 2.25 gives "2.3"
// at one decimal and a float widened to double rounds as its short text
// suggests. -0.00 is written as "0.00".
QString fixed(double v, int decimals);

// The value rounded half away from zero to `decimals` decimals, as fixed() does.
double roundHalfAway(double v, int decimals);

// Nearest integer, halves to the even neighbour.
qint64 roundHalfEven(double v);

// Stroke form: rounded half away from zero to five decimals, then written
// with up to 15 significant digits and no trailing zeros ("0.7", "1").
QString stroke(double v);

} // namespace qw::writers::fmt
