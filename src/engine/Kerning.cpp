/*
 * Keeps a partial word's left and right margins per height step while parts are joined to it. The
 * connecting line is entered first, partly into the new part's right margins; the width update
 * then carries the part's margins into the partial word. A margin of 0 means not set in both.
 */
#include "engine/Kerning.h"

#include <algorithm>
#include <cmath>

namespace qw::engine {

using margins::A;
using margins::E;

int roundEvenClamped(float v, int lo, int hi) {
    // NaN gives 0 whatever the bounds; the bounds are tested before the cast because an
    // out-of-range double has no defined int value.
    if (std::isnan(v)) return 0;
    const double r = std::nearbyint(double(v));
    if (r < double(lo)) return lo;
    if (r > double(hi)) return hi;
    return int(r);
}

void KerningVerbindungslinie_pruefen(EinWortType& Teilwort, TclsTeilzeichen& Teil, float x1, float y1, float x2,
                                     float y2) {
    float d = std::fabs((y2 - y1) / LevelHeight);
    const bool flat = d == 0.0f;
    if (flat) d = 1e-6f;
    const float Schrittweite = (x2 - x1) / d;
    // Steps far outside -6..10 change nothing; the bound only keeps the walk short.
    constexpr int kWalkBound = 1000;
    const int a = -roundEvenClamped(y1 / LevelHeight, -kWalkBound, kWalkBound);
    const int b = -roundEvenClamped(y2 / LevelHeight, -kWalkBound, kWalkBound);
    // Moves x from the line's start to the height of step a. A line rising from 0.25 to 2.25
    // levels with x from 10 to 30 gains 10 per step and meets steps 0, 1 and 2 at 7.5, 17.5 and
    // 27.5.
    float X = x1 - ((-y1 - LevelHeight * float(a)) / LevelHeight) * Schrittweite;
    const int s = a < b ? 1 : -1;
    const float lowX = std::min(x1, x2);
    const float highX = std::max(x1, x2);
    const float partRight = Teil.StartX0Neu + Teil.Breite;
    int i = a;
    do {
        if (i >= MinHeightStep && i <= MaxHeightStep) {
            // A flat line off the step grid has no x at the step's height
            // (the step count is a stand-in): its x stays inside the segment.
            const float x = !flat ? X : std::isfinite(X) ? std::clamp(X, lowX, highX) : lowX;
            const float c = partRight - x - KerningRandAbstand;
            if (A(Teilwort, i) == 0.0f) A(Teilwort, i) = x - KerningRandAbstand;
            if (E(Teil, i) == 0.0f) {
                if (E(Teilwort, i) == 0.0f) {
                    E(Teil, i) = c;
                } else {
                    // The partial word's margin measured from the part's right edge: edge 50,
                    // width 40 and margin 3 give 13. The line's margin is entered if smaller.
                    const float w = partRight - Teilwort.Breite + E(Teilwort, i);
                    if (w > c) E(Teil, i) = c;
                }
            }
        }
        X = X + Schrittweite;
        if (i != b) i += s;
    } while (i != b);
}

void TeilwortBreiteKerning_aktualisieren(EinWortType& Teilwort, const TclsTeilzeichen& Teil) {
    const float X0 = Teil.StartX0Neu;
    const float Xend = X0 + Teil.Breite;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        const float L = A(Teil, n);
        if (L == 0.0f) continue;
        const float candidate = X0 + L;
        float& mine = A(Teilwort, n);
        if (mine == 0.0f || mine > candidate) mine = candidate;
    }
    // A wider edge pushes old margins out: from 40 to 50, margin 3 becomes 13 unless the part has
    // its own.
    if (Xend > Teilwort.Breite) {
        const float growth = Xend - Teilwort.Breite;
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
            float& mine = E(Teilwort, n);
            if (E(Teil, n) != 0.0f) mine = E(Teil, n);
            else if (mine != 0.0f) mine = mine + growth;
        }
        Teilwort.Breite = Xend;
    } else {
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
            const float R = E(Teil, n);
            // The part ends inside the width, so its margin grows by the gap: width 40, end 35 and
            // margin 2 give 7.
            if (R != 0.0f) E(Teilwort, n) = Teilwort.Breite - Xend + R;
        }
    }
}

} // namespace qw::engine
