#pragma once

#include "common/OutlineCurve.h"

#include <QString>

namespace qw::writers {

// Shortens two-decimal SVG path data ("m 10.00,5.50 c 0.50,-0.25 ...") by a
// fixed, ordered list of textual replacements: trailing and leading zeros
// dropped, blanks after "m" and "c" removed, commas turned into blanks.
// Works on the text alone; whole elements may be passed.
void SvgKuerzen(QString& text);

// The path data of one group of a path held as numbers, written as
// SvgKuerzen leaves its text.
void appendShortSvgPath(QString& out, const OutlineCurve& curve, const OutlineCurve::Group& group);

} // namespace qw::writers
