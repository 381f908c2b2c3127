#pragma once

#include "common/EinWortType.h"

// Word boundaries, the widened right profile and the word envelope, all
// derived from an outline's margins.
namespace qw::engine {

constexpr float SlantStep = 1.54337f;       // 4.75 / tan 72 degrees
constexpr float KerningDistance = 6.555f;

// The horizontal reach of the kerning distance on the neighbouring height
// step: sqrt(6.555^2 - 4.75^2), about 4.5172.
float KerningVersatzXBerechnen();

// Writes the 34 boundary fields: on each side one line of the writing's
// slant that touches the outline's outermost margin.
void WortgrenzenFestlegen(EinWortType& Wort);

// Widens the right margins by the kerning distance on their own step and by
// KerningVersatzX on the steps above and below. Apply once per outline.
void KerningGrenzenNeuFestlegen(EinWortType& Wort, float KerningVersatzX);

// Puts the envelope group ("idz", relative lines, closed) in front of the
// path: one height step outside the ink, inside 0..Breite. An outline
// without any left margin gets no envelope.
void WortWolkeBerechnen(EinWortType& Wort);

} // namespace qw::engine
