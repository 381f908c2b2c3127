#include "common/OutlineCurve.h"

#include "engine/CurveSimplification.h"
#include "engine/OutlineBuilder.h"
#include "engine/PdfPath.h"
#include "engine/WordBoundaries.h"
#include "GoldenCodes.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace qw;
using namespace qw::engine;

namespace {

// The PDF drawing made from the path's text alone.
QString pdfFromText(EinWortType w) {
    zahlenAlsText(w);
    MessageSink sink;
    KurvenZuPDF(w, 0, sink);
    return w.KurvePDF;
}

// Made from the numbers where it is asked for: nothing kept as text.
QString pdfFromNumbers(EinWortType w) {
    MessageSink sink;
    KurvenZuPDF(w, 0, sink);
    EXPECT_TRUE(w.pdfAusZahlen.has_value());
    EXPECT_TRUE(w.KurvePDF.isEmpty());
    return pdfZeichnungText(w);
}

} // namespace

TEST(OutlineCurve, NumbersAreWrittenWithTwoDecimals) {
    const struct {
        qint32 h;
        const char* text;
    } cases[] = {{0, "0.00"}, {5, "0.05"}, {-25, "-0.25"}, {1200, "12.00"}, {-100001, "-1000.01"}};
    for (const auto& c : cases) {
        QString out;
        OutlineCurve::appendNumber(out, c.h);
        EXPECT_EQ(out, QLatin1String(c.text));
    }
    // Halves of the exact value away from zero; a value that rounds to zero has no minus.
    EXPECT_EQ(OutlineCurve::hundredths(0.125f), 13);
    EXPECT_EQ(OutlineCurve::hundredths(-0.125f), -13);
    EXPECT_EQ(OutlineCurve::hundredths(-0.004f), 0);
    EXPECT_EQ(OutlineCurve::hundredths(1.005f), 100);  // a little below 1.005 in binary
    EXPECT_FALSE(OutlineCurve::hundredths(3e7f).has_value());
    EXPECT_FALSE(OutlineCurve::hundredths(std::numeric_limits<float>::quiet_NaN()).has_value());
    // The same as rounding the exact hundredfold with llround, halves and
    // values next to them included.
    std::mt19937 random(100);
    std::uniform_real_distribution<float> wide(-2.0e7f, 2.0e7f), narrow(-50.0f, 50.0f);
    for (int i = 0; i < 200000; ++i) {
        float v = i % 2 ? wide(random) : narrow(random);
        if (i % 5 == 0) v = float(int(narrow(random) * 200.0f)) / 200.0f;  // halves of hundredths
        if (i % 7 == 0) v = std::nextafter(v, i % 3 ? 1e9f : -1e9f);
        const double s = double(v) * 100.0;
        ASSERT_EQ(OutlineCurve::hundredths(v), std::optional<qint32>(qint32(std::llround(s)))) << v;
    }
}

// Every built outline carries its path as numbers only, and the path text,
// its envelope and its PDF drawing made from them are the ones made from
// the text; a drawing asked for after the envelope was put in front is the
// one of the path before.
TEST(OutlineCurve, BuiltOutlinesHoldTheirPathAsNumbers) {
    const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    OutlineBuilder builder(cache, nullptr);
    QStringList codes;
    for (const char* c : test::kGoldenCodes) codes << QLatin1String(c);
    codes << QStringLiteral("t ed#t at=d rund") << QStringLiteral("k=+C3t rund#&t") << QStringLiteral("aber nd");
    for (const QString& code : codes)
        for (quint8 colour : {0, 1, 3, 255})
            for (quint8 bold : {0, 1}) {
                SCOPED_TRACE(code.toStdString() + " " + std::to_string(colour) + " " + std::to_string(bold));
                QString c = code;
                EinWortType w;
                ASSERT_TRUE(builder.WoerterbuchZuKurve(w, c, colour, bold).ok());
                ASSERT_TRUE(w.curve.has_value());
                EXPECT_TRUE(w.Kurve.isEmpty());
                w.WortFett = bold;
                const QString drawing = pdfFromText(w);
                EXPECT_EQ(pdfFromNumbers(w), drawing);
                WortgrenzenFestlegen(w);
                EinWortType text = w;
                zahlenAlsText(text);
                EinWortType drawn = w;
                MessageSink sink;
                KurvenZuPDF(drawn, 0, sink);
                for (EinWortType* o : {&w, &text, &drawn}) WortWolkeBerechnen(*o);
                ASSERT_TRUE(w.curve.has_value());
                EXPECT_EQ(w.curve->text(), text.Kurve);
                EXPECT_EQ(pdfFromNumbers(w), pdfFromText(w));
                EXPECT_EQ(pdfZeichnungText(drawn), drawing);
            }
}

// The numbers' PDF operators come out shortened as PdfKuerzen shortens the
// text's: leading zeros after a blank but not after a line feed, "-0.",
// ".00" and ".X0" before a blank, heads of every colour.
TEST(OutlineCurve, PdfDrawingFromNumbersIsTheShortenedText) {
    std::mt19937 random(35);
    const qint32 round[] = {0, 5, -5, 10, -10, 50, -50, 100, -100, 1200, 4750, -4750, 2, 99, 101, 1000};
    auto number = [&]() -> qint32 {
        if (random() % 2) return round[random() % (sizeof round / sizeof round[0])];
        return qint32(random() % 6001) - 3000;
    };
    const char* heads[] = {"", "id", "idr", "idg", "idb", "idc", "idm", "idy", "idn", "idu", "idw", "idXX", "idXf", "idrf", "idf"};
    for (int round = 0; round < 3000; ++round) {
        OutlineCurve curve;
        const int groups = 1 + int(random() % 3);
        for (int g = 0; g < groups; ++g) {
            curve.beginGroup(QLatin1String(heads[random() % (sizeof heads / sizeof heads[0])]), false,
                             {number(), number()});
            const int segments = int(random() % 7);
            for (int k = 0; k < 3 * segments; ++k) curve.addPair({number(), number()});
        }
        EinWortType w;
        w.Kurve = curve.text();
        w.curve = curve;
        w.WortFett = quint8(round % 2);
        SCOPED_TRACE(kurveText(w).toStdString());
        ASSERT_EQ(pdfFromNumbers(w), pdfFromText(w));
    }
}

// The groups simplified as numbers give the text the simplification writes,
// zero-length segments dropped alike (a dropped segment takes the blank after
// it, so of two in a row only the first goes).
TEST(OutlineCurve, SimplifiedGroupsAsNumbersMatchTheirText) {
    std::mt19937 random(7);
    const char* pairs[] = {"0,0", "0,0", "0,0", "1,0", "0,-1.5", "2.25,1", "-0.004,0.004", "3,-2"};
    KoordinatenListe points;
    for (int round = 0; round < 2000; ++round) {
        QString body;
        const int segments = 1 + int(random() % 6);
        for (int k = 0; k < 3 * segments; ++k) {
            if (k) body += QLatin1Char(' ');
            body += QLatin1String(pairs[random() % (sizeof pairs / sizeof pairs[0])]);
        }
        const QString head = round % 3 ? QStringLiteral("idr ") : QString();
        const QString group = head + QStringLiteral("m 1.5,2 c ") + body;
        SCOPED_TRACE(group.toStdString());
        GroupSimplification groups;
        groups.screenGroup(head, PathPair{1.5f, 2}, body);
        groups.boldGroup(group);
        MessageSink sink;
        GroupSimplification again = groups;
        std::optional<OutlineCurve> curve;
        const QString joined = groups.joined(points, sink, nullptr, &curve);
        const QString asText = again.joined(points, sink);
        const auto screen = KurvenOptimierung(group, true, points);
        const auto bold = KurvenOptimierung(group, false, points);
        ASSERT_TRUE(screen.ok());
        ASSERT_TRUE(bold.ok());
        EXPECT_EQ(asText, screen.value() + QLatin1Char('|') + bold.value());
        // A merge of degenerate segments can leave a number that is none:
        // such a path stays text.
        if (asText.contains(QLatin1String("NaN"))) {
            EXPECT_FALSE(curve.has_value());
            EXPECT_EQ(joined, asText);
            continue;
        }
        // As numbers, no text.
        ASSERT_TRUE(curve.has_value());
        EXPECT_TRUE(joined.isEmpty());
        EXPECT_EQ(curve->text(), asText);
    }
}

// The dead first group is dropped from the numbers as from the text.
TEST(OutlineCurve, DeadFirstGroupGoesAsFromTheText) {
    using P = OutlineCurve::Pair;
    struct Group {
        const char* head;
        bool lines, closed;
        std::vector<P> pairs;
    };
    const std::vector<P> zero{{0, 0}, {0, 0}, {0, 0}};
    const std::vector<P> ink{{100, 0}, {200, 50}, {300, 0}};
    std::vector<P> longer = zero;
    longer.insert(longer.end(), ink.begin(), ink.end());
    const std::vector<std::vector<Group>> paths = {
        {{"", false, false, zero}, {"", false, false, ink}},
        {{"idr", false, false, zero}, {"idb", false, false, ink}},
        {{"idXXf", false, false, zero}},
        {{"", false, false, zero}},
        {{"", false, false, longer}, {"", false, false, ink}},
        {{"", false, false, ink}, {"", false, false, zero}},
        {{"", true, false, zero}, {"", false, false, ink}},
        {{"", false, true, zero}, {"", false, false, ink}},
        {{"ab", false, false, zero}, {"", false, false, ink}},
        {},
    };
    for (const auto& groups : paths) {
        OutlineCurve curve;
        for (const Group& g : groups) {
            curve.beginGroup(QLatin1String(g.head), g.lines, {48, 4750});
            for (P p : g.pairs) curve.addPair(p);
            if (g.closed) curve.close();
        }
        for (bool whole : {false, true}) {
            SCOPED_TRACE(curve.text().toStdString() + (whole ? " whole" : ""));
            EinWortType text;
            text.Kurve = curve.text();
            EinWortType numbers;
            numbers.curve = curve;
            TotenPunkt_loeschen(text, whole);
            TotenPunkt_loeschen(numbers, whole);
            ASSERT_TRUE(numbers.curve.has_value());
            EXPECT_EQ(numbers.curve->text(), text.Kurve);
        }
    }
}

// A path text comes back as numbers only in the form they write it; any
// other form stays text.
TEST(OutlineCurve, PathTextIsReadBackOnlyInItsWrittenForm) {
    for (const char* text : {"", "m 1.00,2.00 c 0.00,-0.50 1.25,10.00 -3.00,0.05",
                             "idXX m 0.48,47.50 c 0.00,0.00 0.00,0.00 0.00,0.00|idbf m 1.00,2.00 c",
                             "idz m 0.00,38.00 l 0.00,4.75 6.00,0.00 z|m 1.00,2.00 c 1.00,1.00 2.00,2.00 3.00,3.00"}) {
        SCOPED_TRACE(text);
        const auto curve = OutlineCurve::fromText(QString::fromLatin1(text));
        ASSERT_TRUE(curve.has_value());
        EXPECT_EQ(curve->text(), QLatin1String(text));
    }
    for (const char* text : {"m 1,2 c 0,0 0,0 1,1", "m 1.00,2.00 c -0.00,0.00", "m 01.00,2.00 c",
                             "m 1.00,2.00 c 1.000,0.00", "m 1.00,2.00", "ab m 1.00,2.00 c", "idr  m 1.00,2.00 c",
                             "m 1.00,2.00 c|", "m 1.00,2.00 c z 1.00,1.00", "m 1.00,2.00 c  1.00,1.00",
                             "m 30000000.00,2.00 c", "m 1.00,2.00 c 1.00,1.00 "}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OutlineCurve::fromText(QString::fromLatin1(text)).has_value());
    }
}

// Squeezed, the pairs are held in half the room where they fit; the path
// and what is done with it after are the same.
TEST(OutlineCurve, SqueezedPathsStayTheSame) {
    for (qint32 big : {32767, -32768, 32768, -32769, 5000000}) {
        OutlineCurve curve;
        curve.beginGroup(QStringLiteral("idr"), false, {100000, 4750});
        for (qint32 v : {0, -1, 250, big, -32768}) curve.addPair({v, -v});
        curve.beginGroup(QString(), true, {1, 2});
        curve.addPair({3, 4});
        const QString text = curve.text();
        OutlineCurve squeezed = curve;
        squeezed.squeeze();
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(squeezed.text(), text);
        OutlineCurve both = squeezed;
        both.append(squeezed);
        EXPECT_EQ(both.text(), text + QLatin1Char('|') + text);
        both.removeFirstGroup();
        both.addPair({7, 8});
        EXPECT_TRUE(both.text().endsWith(QLatin1String(" l 0.03,0.04 0.07,0.08")));
        OutlineCurve widened = squeezed;
        widened.prepend(curve);
        EXPECT_EQ(widened.text(), text + QLatin1Char('|') + text);
    }
}
