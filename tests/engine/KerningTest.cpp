#include "engine/Kerning.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qw;
using namespace qw::engine;
using margins::A;
using margins::E;

namespace {

std::vector<int> stepsWithLeftMargin(const EinWortType& w) {
    std::vector<int> out;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
        if (A(w, n) != 0.0f) out.push_back(n);
    return out;
}

} // namespace

TEST(Kerning, ConnectingLineTreatsTheStepsFromStartToBeforeEnd) {
    const struct {
        float x1, y1, x2, y2;
        std::vector<int> steps;
    } cases[] = {
        {1, 0, 3, -9.5f, {0, 1}},       // step 0 to 2: 0 and 1
        {0, 0, 5, -1, {0}},             // same step: once
        {0, -9.5f, 3, 0, {1, 2}},       // step 2 down to 0: 2 and 1
        {0, -60, 4, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // steps above 10 are passed over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y1 << "->" << c.y2);
        EinWortType w;
        w.Breite = 10;
        TclsTeilzeichen t;
        t.StartX0Neu = 5;
        t.Breite = 5;
        KerningVerbindungslinie_pruefen(w, t, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(stepsWithLeftMargin(w), c.steps);
    }
}

TEST(Kerning, ConnectingLineSetsMarginsAroundItsX) {
    EinWortType w;
    w.Breite = 4;
    TclsTeilzeichen t;
    t.StartX0Neu = 3;
    t.Breite = 3;
    // Step 0 at x 1, step 1 at x 2.
    KerningVerbindungslinie_pruefen(w, t, 1, 0, 3, -9.5f);
    EXPECT_FLOAT_EQ(w.K0A, 1 - 1.6625f);
    EXPECT_FLOAT_EQ(w.K1A, 2 - 1.6625f);
    EXPECT_EQ(w.K2A, 0);
    // No ink of the partial word there: the part gets c = right edge - X - 1.6625.
    EXPECT_FLOAT_EQ(t.K0E, 6 - 1 - 1.6625f);
    EXPECT_FLOAT_EQ(t.K1E, 6 - 2 - 1.6625f);
}

TEST(Kerning, PartMarginStaysUnsetWhenThePartialWordReachesFurther) {
    const struct {
        float partialRight;  // the partial word's right margin at step 0
        bool set;
    } cases[] = {{0.5f, false}, {4.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partialRight);
        EinWortType w;
        w.Breite = 4;
        w.K0E = c.partialRight;
        TclsTeilzeichen t;
        t.StartX0Neu = 3;
        t.Breite = 3;
        KerningVerbindungslinie_pruefen(w, t, 1, 0, 3, -4.75f);
        // c = 6 - 1 - 1.6625 = 3.3375; w = 6 - 4 + partialRight
        EXPECT_EQ(t.K0E != 0.0f, c.set);
        if (c.set) { EXPECT_FLOAT_EQ(t.K0E, 3.3375f); }
    }
}

TEST(Kerning, SetMarginsAreNeverChangedByTheLine) {
    EinWortType w;
    w.K0A = 7;
    TclsTeilzeichen t;
    t.K0E = 9;
    KerningVerbindungslinie_pruefen(w, t, 1, 0, 3, -4.75f);
    EXPECT_EQ(w.K0A, 7);
    EXPECT_EQ(t.K0E, 9);
}

TEST(Kerning, SlopedLineFollowsTheStepFormulaFlatLineStaysInsideTheSegment) {
    // A sloped line is sampled at the step's height, also where that lies
    // beyond its end: from y -1 at step 0, x = 0 - (1 / 4.75) * 19 = -4.
    EinWortType w;
    TclsTeilzeichen t;
    t.StartX0Neu = 4;
    t.Breite = 8;
    KerningVerbindungslinie_pruefen(w, t, 0, -1, 10, -3.5f);
    EXPECT_FLOAT_EQ(w.K0A, -4 - 1.6625f);
    EXPECT_FLOAT_EQ(t.K0E, 12 + 4 - 1.6625f);
    // Both ends at the same height off the step grid.
    EinWortType h;
    TclsTeilzeichen u;
    KerningVerbindungslinie_pruefen(h, u, 2, -1, 8, -1);
    EXPECT_GE(h.K0A, 2 - 1.6625f - 1e-6f);
    EXPECT_LE(h.K0A, 8 - 1.6625f + 1e-6f);
}

TEST(Kerning, MergesAPlacedPart) {
    {
        // Beyond the right edge: the part's margins replace, the others grow, the width follows.
        EinWortType w;
        w.Breite = 5;
        w.K0A = 1, w.K0E = 2, w.K2E = 1;
        TclsTeilzeichen t;
        t.StartX0Neu = 4;
        t.Breite = 3;
        t.K0A = 0.5f, t.K0E = 0.5f, t.K_1A = 0.5f;
        TeilwortBreiteKerning_aktualisieren(w, t);
        EXPECT_EQ(w.Breite, 7);
        EXPECT_EQ(w.K0A, 1);       // the smaller stays
        EXPECT_EQ(w.K_1A, 4.5f);   // unset takes the part's
        EXPECT_EQ(w.K0E, 0.5f);
        EXPECT_EQ(w.K2E, 3);       // grew by 2
    }
    {
        // Ending exactly at the edge: the width stays and the part's set margins overwrite.
        EinWortType w;
        w.Breite = 7;
        w.K0E = 0.25f;
        TclsTeilzeichen t;
        t.StartX0Neu = 4;
        t.Breite = 3;
        t.K0E = 1;
        t.K0A = -5;  // a candidate below 0 replaces an unset margin
        TeilwortBreiteKerning_aktualisieren(w, t);
        EXPECT_EQ(w.Breite, 7);
        EXPECT_EQ(w.K0E, 1);
        EXPECT_EQ(w.K0A, -1);
    }
}

TEST(Kerning, RoundsHalvesToEvenAndClamps) {
    EXPECT_EQ(roundEvenClamped(0.5f, -9, 9), 0);
    EXPECT_EQ(roundEvenClamped(1.5f, -9, 9), 2);
    EXPECT_EQ(roundEvenClamped(-2.5f, -9, 9), -2);
    EXPECT_EQ(roundEvenClamped(1e30f, -9, 9), 9);
    EXPECT_EQ(roundEvenClamped(-1e30f, -9, 9), -9);
}
