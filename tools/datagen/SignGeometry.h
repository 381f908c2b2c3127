#pragma once

#include "SignSource.h"

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QString>

#include <optional>

namespace qw::datagen {

// Geometry shared by the generator and its checks.
namespace geo {
inline constexpr double StepHeight = 4.75;     // one height step in outline units
// Writing slant of the signs: 30 degrees from the vertical, x per height step
// upward (4.75 * tan 30). The word boundaries keep their own, steeper slant.
inline constexpr double SlantPerStep = 2.74241;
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

// Why a path text breaks the grammar "pair pair pair ( pair pair pair)*"
// (pair: "x,y", optional minus, digits, optional decimals, single blanks),
// or nothing when it is sound.
std::optional<QString> pathGrammarProblem(const QString& text);

} // namespace qw::datagen
