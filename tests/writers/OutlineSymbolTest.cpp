/*
 * Checks the SVG text made from an outline. strokeGroupPaths turns a curve, its groups separated
 * by a bar, into path elements, and outlineSymbol wraps these into a symbol together with a text
 * layer chosen by the key. A style argument selects id or class hooks and the format of the stroke
 * widths. The last test passes random curves in as numbers and as text and expects equal output.
 */
#include "writers/common/OutlineSymbol.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

using namespace qw;
using namespace qw::writers;

TEST(OutlineSymbol, StrokeGroupAttributes) {
    struct Case { const char* kurve; float factor; const char* want; };
    // The hook decides the stroke: rf starts from 1.1, r and a group without a hook from 0.7, each
    // times the factor, so 0.7 * 2 gives 1.4. z gets no width, and factor 0 leaves widths out. A
    // bar at the end adds an empty path.
    const Case cases[] = {
        {"idrf m 1.00,2.00", 0, "<path id=\"rf\" d=\"m1 2.00\" />"},
        {"idrf m 1.00,2.00", 1, "<path id=\"rf\"  style=\"stroke-width:1.1;\" d=\"m1 2.00\" />"},
        {"idr m 1.00,2.00", 1, "<path id=\"r\"  style=\"stroke-width:0.7;\" d=\"m1 2.00\" />"},
        {"idz m 1.00,2.00", 1, "<path id=\"z\" d=\"m1 2.00\" />"},
        {"m 1.00,2.00", 1, "<path style=\"stroke-width:0.7;\" d=\"m1 2.00\" />"},
        {"m 1.00,2.00", 0, "<path d=\"m1 2.00\" />"},
        // An empty id is left out rather than written as id="".
        {"id m 1.00,2.00", 0, "<path d=\"m1 2.00\" />"},
        {"id m 1.00,2.00", 2, "<path style=\"stroke-width:1.4;\" d=\"m1 2.00\" />"},
        {"ida_b m 1.00,2.00", 0, "<path id=\"a b\" d=\"m1 2.00\" />"},
        {"m 1.00,2.00|", 0, "<path d=\"m1 2.00\" /><path d=\"\" />"},
        {"id\"x m 1.00,2.00\"", 0, "<path id=\"&quot;x\" d=\"m1 2.00&quot;\" />"},
        {"idrf m 1.00,2.00|idz m 0.00,0.00", 0, "<path id=\"rf\" d=\"m1 2.00\" /><path id=\"z\" d=\"m0 .00\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kurve);
        EXPECT_EQ(strokeGroupPaths(QString::fromLatin1(c.kurve), c.factor), QString::fromLatin1(c.want));
    }
}

TEST(OutlineSymbol, TextLayers) {
    TSVGStenoListeEintrag row;
    row.NeueID = 7;
    row.StenoKey = QStringLiteral("Haus_##p0_##1");
    row.BreiteN = 20;
    row.BreiteW = 10;
    row.Kurve = QStringLiteral("m 1.00,2.00");
    EXPECT_EQ(outlineSymbol(row, QStringLiteral("Haus")),
              QStringLiteral("<symbol id=\"id7\" ><text x=\"0\" y=\"45\" transform=\"scale(1.471,1)\" id=\"ht\">Haus</text>"
                             "<g><title>Haus</title><path d=\"m1 2.00\" /></g></symbol>"));
    // Changing p0 to p1 moves the same row from the ht layer to ut and drops the title element.
    row.StenoKey = QStringLiteral("Haus_##p1_##1");
    row.BreiteW = 30;
    EXPECT_EQ(outlineSymbol(row, QStringLiteral("Haus")),
              QStringLiteral("<symbol id=\"id7\" ><text x=\"-5.000\" y=\"57.25\" id=\"ut\">Haus</text>"
                             "<g><path d=\"m1 2.00\" /></g></symbol>"));
    // Without a plain-word width the hidden text keeps its size instead of an infinite scale.
    row.StenoKey = QStringLiteral("Haus_##p0_##1");
    row.BreiteW = 0;
    EXPECT_TRUE(outlineSymbol(row, QStringLiteral("Haus")).contains(QStringLiteral("scale(1.000,1)")));
}

TEST(OutlineSymbol, ClassHooksAndFixedStrokeNumbers) {
    // Fixed5 changes the digits and not the value: 1.1 is written 1.10000.
    const SymbolStyle style{SymbolStyle::Hook::Class, SymbolStyle::StrokeNumber::Fixed5};
    EXPECT_EQ(strokeGroupPaths(QStringLiteral("idrf m 1.00,2.00|m 3.00,4.00"), 1, style),
              QStringLiteral("<path class=\"rf\"  style=\"stroke-width:1.10000;\" d=\"m1 2.00\" />"
                             "<path style=\"stroke-width:0.70000;\" d=\"m3 4.00\" />"));
    TSVGStenoListeEintrag row;
    row.NeueID = 1;
    row.StenoKey = QStringLiteral("x_##p1");
    EXPECT_TRUE(outlineSymbol(row, QStringLiteral("x"), style).contains(QStringLiteral("class=\"ut\"")));
}

// A path held as numbers gives the elements its text gives: numbers of
// every kind of shortening, heads with hooks and widths, the envelope's
// lines, a group without segments, an empty path.
TEST(OutlineSymbol, PathsFromNumbersAreThoseOfTheText) {
    // The fixed seed lets a failing curve come back on the next run.
    std::mt19937 random(35);
    const qint32 round[] = {0, 5, -5, 10, -10, 50, -50, 100, -100, 1200, 4750, -4750, 2, 99, 101, 1000, -1010};
    auto number = [&]() -> qint32 {
        if (random() % 2) return round[random() % (sizeof round / sizeof round[0])];
        // Gives -3000 to 3000. The cast has to come before the subtraction, because the
        // generator's type is unsigned and would wrap below zero.
        return qint32(random() % 6001) - 3000;
    };
    const char* heads[] = {"", "id", "idr", "idXX", "idrf", "idf", "idg_b"};
    EXPECT_EQ(strokeGroupPaths(OutlineCurve(), 0), strokeGroupPaths(QString(), 0));
    for (int n = 0; n < 3000; ++n) {
        OutlineCurve curve;
        const bool envelope = random() % 4 == 0;
        if (envelope) {
            curve.beginGroup(QStringLiteral("idz"), true, {number(), number()});
            for (int k = int(random() % 8); k > 0; --k) curve.addPair({number(), number()});
            curve.close();
        }
        // An envelope may stand alone, but a curve without one gets one to three groups. The empty
        // path is therefore checked separately before the loop.
        for (int g = int(random() % 3) + (envelope ? 0 : 1); g > 0; --g) {
            curve.beginGroup(QLatin1String(heads[random() % (sizeof heads / sizeof heads[0])]), false,
                             {number(), number()});
            // A cubic segment of an SVG path takes three pairs, hence the multiples of three; zero
            // gives a group without segments.
            for (int k = 3 * int(random() % 5); k > 0; --k) curve.addPair({number(), number()});
        }
        const QString text = curve.text();
        SCOPED_TRACE(text.toStdString());
        const float factor = n % 3 == 0 ? 0.0f : 1.25f;
        ASSERT_EQ(strokeGroupPaths(curve, factor), strokeGroupPaths(text, factor));
    }
}
