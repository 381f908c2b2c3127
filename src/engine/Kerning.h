#pragma once

#include "common/EinWortType.h"
#include "common/OutlineGeometry.h"
#include "engine/TclsTeilzeichen.h"

// Margins of the partial word while parts are placed.
namespace qw::engine {

constexpr float TeilAbstand = 0.475f;
constexpr float KerningRandAbstand = 1.6625f;
constexpr float LiteralTeilAbstand = 0.475f;

// Enters the straight connecting line (x1,y1)-(x2,y2) into the left margins
// of the partial word and the right margins of the joined part. The x
// sampled on a step is kept inside the line's own x range, so a flat line
// never reaches beyond its ends.
void KerningVerbindungslinie_pruefen(EinWortType& Teilwort, TclsTeilzeichen& Teil, float x1, float y1, float x2,
                                     float y2);

// Merges a placed part's margins and right edge into the partial word.
void TeilwortBreiteKerning_aktualisieren(EinWortType& Teilwort, const TclsTeilzeichen& Teil);

// Float to int with halves to the even neighbour, clamped into [lo, hi];
// NaN gives 0.
int roundEvenClamped(float v, int lo, int hi);

} // namespace qw::engine
