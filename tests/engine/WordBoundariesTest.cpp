/*
 * Checks the geometry that lets neighbouring words stand close together, worked out on height
 * steps from -6 to 10. Starting from the left and right margins of the ink on each step,
 * WortgrenzenFestlegen lays a slanted line along either side of the word, and
 * KerningGrenzenNeuFestlegen turns the right margins into a kerning profile. WortWolkeBerechnen
 * puts an envelope polygon in front of the path. A margin of 0 stands for a step without ink
 * throughout.
 */
#include "engine/WordBoundaries.h"

#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::engine;
using margins::A;
using margins::E;
using margins::RA;
using margins::RE;

namespace {

EinWortType built(const char* code) {
    // Static, so the character set is loaded once and shared by all calls, while each call gets a
    // builder of its own.
    static const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    OutlineBuilder b(cache, nullptr);
    QString c = QString::fromUtf8(code);
    EinWortType w;
    EXPECT_TRUE(b.WoerterbuchZuKurve(w, c, 0, 0).ok());
    return w;
}

} // namespace

TEST(WordBoundaries, KerningOffsetOnTheNeighbouringStep) {
    EXPECT_NEAR(KerningVersatzXBerechnen(), 4.5172f, 1e-4f);
}

TEST(WordBoundaries, WithoutMarginsTheLinesRunThroughTheBox) {
    EinWortType w;
    WortgrenzenFestlegen(w);
    // The slant is 1.54337 per step. The left line starts at 0 on step -6 and reaches 6 * 1.54337
    // = 9.2602 on step 0. The right line is measured from the right edge, so it ends at 0 on step
    // 10 and is negative below.
    EXPECT_NEAR(RA(w, -6), 0, 1e-5);
    EXPECT_NEAR(RA(w, 0), 9.2602f, 1e-4);
    EXPECT_NEAR(RA(w, 10), 24.6939f, 1e-4);
    EXPECT_NEAR(RE(w, -6), -24.6939f, 1e-4);
    EXPECT_NEAR(RE(w, 0), -15.4337f, 1e-4);
    EXPECT_NEAR(RE(w, 10), 0, 1e-5);
    KerningGrenzenNeuFestlegen(w, KerningVersatzXBerechnen());
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) EXPECT_EQ(E(w, n), 0) << n;
}

TEST(WordBoundaries, LinesTouchTheOutermostInk) {
    const struct {
        // The lines pass through the ink on step 0, at 2 and -3. Six steps down takes off 9.2602
        // (2 - 9.2602 = -7.2602), and ten steps up adds 15.4337.
        int step;
        float ra, re;
    } cases[] = {{-6, -7.2602f, -12.2602f}, {0, 2, -3}, {1, 3.5434f, -1.4566f}, {10, 17.4337f, 12.4337f}};
    EinWortType w;
    w.K0A = 2;
    w.K0E = 3;
    WortgrenzenFestlegen(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_NEAR(RA(w, c.step), c.ra, 1e-4);
        EXPECT_NEAR(RE(w, c.step), c.re, 1e-4);
    }
    // Only the boundary fields change.
    EXPECT_EQ(w.K0A, 2);
    EXPECT_EQ(w.K0E, 3);

    EinWortType low;
    low.K_6A = 3;
    WortgrenzenFestlegen(low);
    EXPECT_EQ(RA(low, -6), 3);
    EXPECT_NEAR(RA(low, 4), 3 + 10 * 1.54337f, 1e-4);
}

TEST(WordBoundaries, InkExactlyOnTheLineDoesNotMoveIt) {
    EinWortType w;
    w.K0A = 2;
    WortgrenzenFestlegen(w);
    EinWortType on = w;
    // Exact equality below: a point on the line must not shift it by even a rounding error.
    on.K1A = RA(w, 1);
    WortgrenzenFestlegen(on);
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) EXPECT_EQ(RA(on, n), RA(w, n)) << n;
}

TEST(WordBoundaries, KerningProfileWidensTheRightMargins) {
    const float X = KerningVersatzXBerechnen();
    {
        EinWortType w;
        w.K0A = 2;
        w.K0E = 3;
        KerningGrenzenNeuFestlegen(w, X);
        // The step's own margin loses 6.555, so 3 becomes -3.555. The steps directly above and
        // below had no ink and get 3 - X; step 2 is too far away and stays 0.
        EXPECT_NEAR(w.K0E, -3.555f, 1e-5);
        EXPECT_NEAR(w.K1E, 3 - X, 1e-5);
        EXPECT_NEAR(w.K_1E, 3 - X, 1e-5);
        EXPECT_EQ(w.K2E, 0);
        EXPECT_EQ(w.K0A, 2);
    }
    {
        EinWortType w;
        w.K0E = 10;
        KerningGrenzenNeuFestlegen(w, X);
        EXPECT_NEAR(w.K0E, 3.445f, 1e-5);
        EXPECT_NEAR(w.K1E, 5.4828f, 1e-4);
        EXPECT_NEAR(w.K_1E, 5.4828f, 1e-4);
    }
    {
        // A margin of exactly the kerning distance becomes 0 and takes the neighbour value.
        EinWortType w;
        w.K0E = 6.555f;
        w.K1E = 8;
        KerningGrenzenNeuFestlegen(w, X);
        EXPECT_NEAR(w.K0E, 8 - X, 1e-5);
        // Where two values compete the smaller one stays: 8 - 6.555 = 1.445 against 6.555 - 4.5172
        // = 2.0378 from step 0.
        EXPECT_NEAR(w.K1E, 8 - 6.555f, 1e-5);
    }
    {
        // The ends have one neighbour each.
        EinWortType w;
        w.K10E = 1;
        w.K_6E = 1;
        KerningGrenzenNeuFestlegen(w, X);
        EXPECT_NEAR(w.K9E, 1 - X, 1e-5);
        EXPECT_NEAR(w.K_5E, 1 - X, 1e-5);
    }
}

TEST(WordBoundaries, WorkedExampleBoundariesAndProfile) {
    EinWortType w = built("t ed");
    WortgrenzenFestlegen(w);
    // The base line: the left boundary at t's foot, the right one at d's foot.
    EXPECT_NEAR(RA(w, 0), 0.975f, 1e-3);
    // Adding the width turns the distance from the right edge into a position from the left.
    EXPECT_NEAR(w.Breite + RE(w, 0), 3.957f, 1e-3);
    KerningGrenzenNeuFestlegen(w, KerningVersatzXBerechnen());
    // This and K_1E come from the same margin of about 2.0434: less 6.555 it gives -4.5116, less
    // 4.5172 it gives -2.4738 one step below.
    EXPECT_NEAR(w.K0E, -4.5116f, 1e-4);
    EXPECT_NEAR(w.K1E, -6.055f, 1e-4);
    EXPECT_NEAR(w.K2E, -4.6161f, 1e-4);
    EXPECT_NEAR(w.K3E, -2.5783f, 1e-4);
    EXPECT_NEAR(w.K_1E, -2.4738f, 1e-4);
    // The round sign's right boundary at the base line touches its right side.
    EinWortType r = built("rund");
    WortgrenzenFestlegen(r);
    EXPECT_NEAR(r.Breite + RE(r, 0), r.Breite - r.K0E, 1e-4);
}

TEST(WordBoundaries, EnvelopeIsAClosedPolygonInFrontOfThePath) {
    {
        EinWortType w;
        w.Breite = 10;
        w.K0A = 2;
        w.K0E = 3;
        w.Kurve = QStringLiteral("m 1,2 c 0,0 0,0 1,1");
        WortWolkeBerechnen(w);
        // Step 0 lies at y 47.5. Each side is moved 4.75 outwards and held inside the box: 2 -
        // 4.75 becomes 0, and 10 - 3 + 4.75 = 11.75 becomes 10.
        EXPECT_EQ(kurveText(w), QStringLiteral("idz m 0.00,47.50 l 10.00,0.00 z|m 1,2 c 0,0 0,0 1,1"));
    }
    EinWortType t = built("t ed");
    const QString path = kurveText(t);
    WortWolkeBerechnen(t);
    // Runs down the left side from step 2 (47.5 - 2 * 4.75 = 38) to step 0, across to the right
    // and up again, each pair relative to the point before; "z" closes it.
    EXPECT_EQ(kurveText(t), QStringLiteral("idz m 0.00,38.00 l 0.00,4.75 0.00,4.75 6.00,0.00 0.00,-4.75 0.00,-4.75 z|") + path);
    auto groups = readOutlinePath(kurveText(t));
    ASSERT_TRUE(groups.ok());
    EXPECT_TRUE(groups->front().envelope);
    EXPECT_EQ(groups->front().pairs.size(), 5u);

    // Outside the box never: a left point below 4.75 goes to 0, a right one to Breite.
    EinWortType wide;
    wide.Breite = 20;
    wide.K2A = 10;
    wide.K1A = 1;
    wide.K1E = -3;  // ink beyond the right edge
    wide.K2E = 12;
    WortWolkeBerechnen(wide);
    // Left: 10 - 4.75 = 5.25 on step 2, then 0 on step 1. Right: 20 on step 1, then 20 - 12 + 4.75
    // = 12.75 on step 2, a move of -7.25. As there is no path, no "|" follows.
    EXPECT_EQ(kurveText(wide), QStringLiteral("idz m 5.25,38.00 l -5.25,4.75 20.00,0.00 -7.25,-4.75 z"));
}

TEST(WordBoundaries, NoEnvelopeWithoutALeftMargin) {
    EinWortType w;
    w.Breite = 5;
    // A right margin alone is not enough for a polygon, so the path must stay exactly as it was.
    w.K0E = 1;
    w.Kurve = QStringLiteral("m 1,2 c 0,0 0,0 1,1");
    WortWolkeBerechnen(w);
    EXPECT_EQ(kurveText(w), QStringLiteral("m 1,2 c 0,0 0,0 1,1"));
    EinWortType none;
    WortWolkeBerechnen(none);
    EXPECT_TRUE(kurveText(none).isEmpty());
}
