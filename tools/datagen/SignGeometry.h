#pragma once

#include "SignSource.h"

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QString>

#include <array>
#include <vector>

namespace qw::datagen {

// Geometry shared by the generator and its checks.
namespace geo {
inline constexpr double StepHeight = 4.75;     // one height step in outline units
inline constexpr double SlantPerStep = 1.54337; // writing slant: x per height step upward
inline constexpr double HalfStroke = 0.35;     // half the drawn stroke width
inline constexpr int LowestMarginStep = -2;
inline constexpr int HighestMarginStep = 4;
} // namespace geo

// A built character definition: the row's key and its fields.
struct SignRow {
    QString name;
    NodeKuerzel def;
};

// Turns one source into its definition: strokes to outline units (sheared
// when the source asks), the thickened form and the marks, the ink moved to
// the left bearing, the path texts written, and `Breite` and the margins
// measured from the written path texts.
Result<SignRow> buildSignRow(const SignSource& source);

// Writes a stroke as a path text: relative cubic triples "dx,dy dx,dy dx,dy".
QString pathText(const Stroke& stroke);

// A number as the path texts and number columns hold it: at most four
// decimals, no exponent, no "-0".
QString numberText(double v);

// The ink of a path text drawn from a start point, sampled densely, in the
// sign's frame (outline units, y down). Fails when the text breaks the
// grammar "pair pair pair ( pair pair pair)*".
Result<std::vector<Pt>> samplePath(double startX, double startY, const QString& text);

// Left (A) and right (E) margins of steps -2..4 from ink samples: the
// distance from x 0 to the ink's left edge and from `width` back to its
// right edge; 0 where a step has no ink. Index 0 is step -2.
struct Margins {
    std::array<double, 7> a{};
    std::array<double, 7> e{};
};
Margins measureMargins(const std::vector<Pt>& ink, double width);

} // namespace qw::datagen
