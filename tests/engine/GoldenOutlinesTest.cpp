#include "engine/OutlineBuilder.h"

#include "common/Numbers.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "GoldenCodes.h"
#include "support/ExternalTools.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <vector>

using namespace qw;
using namespace qw::engine;

namespace {

// Outlines of the fixture character set, checked by hand once: the first
// four are the worked examples of the reading notes ("t ed", "ed", "d o" and
// the word with a comma); the others were drawn and looked at.
struct Golden {
    const char* code;
    const char* kurve;
    const char* breite;
    const char* margins;  // "step:A/E" for every step with ink
};

const Golden kGolden[] = {
        {"t",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50",
         "4.5617", "0:0.9750/3.5867 1:2.5184/2.0433 2:4.0617/0.5000"},
        {"t ed",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50 0.00,0.00 4.53,-4.75 4.53,-4.75 -0.51,1.58 -1.03,3.17 -1.54,4.75",
         "6.0006", "0:0.9750/2.0434 1:2.5184/0.5000 2:4.0617/1.9389"},
        {"ed",
         "m 0.50,47.50 c 0.00,0.00 3.51,-4.75 3.51,-4.75 -0.51,1.58 -1.03,3.17 -1.54,4.75",
         "4.5106", "-1:0.4850/4.0256 0:0.4850/2.0434 1:0.4850/0.5000"},
        {"d o",
         "m 2.52,42.75 c -0.51,1.58 -1.03,3.17 -1.54,4.75 0.00,0.00 5.02,0.00 5.02,0.00 0.00,0.00 0.00,0.00 0.00,0.00",
         "6.0034", "-1:5.9934/0.0100 0:0.9750/0.0100 1:2.5184/0.0100"},
        {"t at(#)&komma",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50 0.00,0.00 6.05,-9.50 6.05,-9.50 -1.03,3.17 -2.06,6.33 -3.09,9.50|m 6.41,39.90 c -0.24,2.02 -0.85,3.92 -1.85,5.70 0.24,-2.02 0.85,-3.92 1.85,-5.70|m 6.53,47.20 c 0.10,0.60 -0.10,1.20 -0.40,1.80",
         "7.5262", "0:0.9750/0.9500 1:2.5184/2.0433 2:4.0617/0.5000"},
        {"k=3t",
         "m 7.15,28.50 c -2.06,6.33 -4.12,12.67 -6.17,19.00 0.00,0.00 12.63,-23.75 12.63,-23.75 -1.03,3.17 -2.06,6.33 -3.09,9.50",
         "14.1031", "0:0.9750/11.4656 1:2.5184/8.9400 2:4.0617/6.4144 3:5.6051/3.5867 4:7.1485/2.0433 5:13.6031/0.5000"},
        {"t#3au",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50|m 5.71,33.25 c 0.00,0.00 0.49,4.75 0.49,4.75 0.00,0.00 0.00,0.00 0.00,0.00",
         "6.2092", "0:0.9750/5.2342 1:2.5184/0.0100 2:4.0617/0.0100 3:5.7242/0.0100 4:5.7242/0.4850"},
        {"rund t",
         "m 2.97,43.50 c -1.10,0.00 -2.00,0.90 -2.00,2.00 0.00,1.10 0.90,2.00 2.00,2.00 1.10,0.00 2.00,-0.90 2.00,-2.00 0.00,-1.10 3.99,-7.50 3.99,-7.50 -1.03,3.17 -2.06,6.33 -3.09,9.50",
         "9.4628", "0:0.9750/3.5867 1:1.0150/2.0433 2:8.9628/0.5000"},
        {"rund rund",
         "m 2.97,43.50 c -1.10,0.00 -2.00,0.90 -2.00,2.00 0.00,1.10 0.90,2.00 2.00,2.00 1.10,0.00 3.37,0.00 4.47,0.00 1.10,0.00 2.00,-0.90 2.00,-2.00 0.00,-1.10 -0.90,-2.00 -2.00,-2.00",
         "9.9500", "0:0.9750/0.5000 1:1.0150/0.5400"},
        {"t+H d",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50 -0.20,0.50 0.60,0.70 1.00,0.10 0.00,0.00 2.58,-4.85 2.58,-4.85 -0.51,1.58 -1.03,3.17 -1.54,4.75",
         "5.0538", "0:0.9750/2.0434 1:2.5184/0.5000 2:4.0617/0.9921"},
        {"k=+C3t",
         "id m 7.15,28.50 c -2.06,6.33 -4.12,12.67 -6.17,19.00|idb m 0.97,47.50 c 0.00,0.00 5.05,-9.50 5.05,-9.50 -1.03,3.17 -2.06,6.33 -3.09,9.50",
         "7.6485", "0:0.9750/4.7090 1:2.5184/3.1656 2:4.0617/1.6223 3:5.6051/2.0434 4:7.1485/0.5000"},
        {"t leer d",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50 0.00,0.00 3.00,-4.75 3.00,-4.75 -0.51,1.58 -1.03,3.17 -1.54,4.75",
         "4.5617", "0:0.9750/2.1295 1:2.5184/0.5861 2:4.0617/0.5000"},
        {"aber",
         "m 0.50,47.50 c 0.00,0.00 6.04,-9.50 6.04,-9.50 -0.69,2.11 -1.37,4.22 -2.06,6.33 -0.51,1.58 -0.20,3.17 0.97,3.17",
         "7.0362", "-1:0.4850/6.5512 0:0.4850/1.5867 1:0.4850/2.0433 2:6.5362/0.5000"},
        {"t#3a=nd",
         "m 4.06,38.00 c -1.03,3.17 -2.06,6.33 -3.09,9.50|m 0.95,33.25 c 0.00,0.00 2.39,0.00 2.39,0.00 0.00,0.00 -0.34,9.50 -0.34,9.50 -0.20,0.80 -0.60,1.60 -0.94,2.38 -0.34,0.77 -0.50,1.60 -0.60,2.38",
         "6.2092", "0:0.9750/4.7592 1:2.5184/3.2158 2:4.0617/0.0100 3:5.7242/0.0100 4:5.7242/0.0100"},
};

QString marginsText(const EinWortType& w) {
    QStringList out;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        const float a = margins::A(w, n), e = margins::E(w, n);
        if (a != 0.0f || e != 0.0f)
            out << QStringLiteral("%1:%2/%3").arg(n).arg(num::fixed(a, 4, num::RoundMode::HalfAwayFromZero), num::fixed(e, 4, num::RoundMode::HalfAwayFromZero));
    }
    return out.join(QLatin1Char(' '));
}

EinWortType buildGolden(const Golden& g) {
    static const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    OutlineBuilder builder(cache, nullptr);
    QString code = QString::fromUtf8(g.code);
    EinWortType w;
    const Status s = builder.WoerterbuchZuKurve(w, code, 0, 0);
    EXPECT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_TRUE(builder.messages().shown().isEmpty()) << builder.messages().shown().join(QLatin1Char('/')).toStdString();
    MessageSink sink;
    KurvenZuPDF(w, 0, sink);
    EXPECT_TRUE(sink.shown().isEmpty());
    return w;
}

// Absolute on-curve and control points of a screen path, in order.
std::vector<PathPair> screenPoints(const QString& kurve) {
    std::vector<PathPair> out;
    auto groups = readOutlinePath(kurve);
    EXPECT_TRUE(groups.ok()) << groups.error().toStdString();
    if (!groups.ok()) return out;
    for (const OutlineGroup& g : groups.value()) {
        out.push_back(g.start);
        PathPair segmentStart = g.start;
        for (size_t i = 0; i < g.pairs.size(); ++i) {
            const PathPair p{segmentStart.x + g.pairs[i].x, segmentStart.y + g.pairs[i].y};
            out.push_back(p);
            if (i % 3 == 2) segmentStart = p;
        }
    }
    return out;
}

// The coordinates of a PDF path's "m" and "c" operators, in order; checks
// that every group is stroked.
std::vector<PathPair> pdfPoints(const QString& pdf) {
    std::vector<PathPair> out;
    std::vector<float> numbers;
    int moves = 0, strokes = 0;
    const QStringList lines = pdf.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("1 J 1 j "))) << lines.first().toStdString();
    for (qsizetype l = 1; l < lines.size(); ++l) {
        for (const QString& token : lines[l].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("m") || token == QLatin1String("c")) {
                EXPECT_EQ(numbers.size(), token == QLatin1String("m") ? 2u : 6u);
                for (size_t i = 0; i + 1 < numbers.size(); i += 2) out.push_back({numbers[i], numbers[i + 1]});
                numbers.clear();
                if (token == QLatin1String("m")) ++moves;
            } else if (token == QLatin1String("S")) {
                ++strokes;
            } else if (token == QLatin1String("RG")) {
                numbers.clear();
            } else {
                auto v = readNumber(token);
                EXPECT_TRUE(v.has_value()) << token.toStdString();
                if (v) numbers.push_back(*v);
            }
        }
    }
    EXPECT_EQ(moves, strokes);
    return out;
}

QString svgOf(const EinWortType& w, const QString& label) {
    const float width = w.Breite + 2;
    QString svg = QStringLiteral(
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"-1 -4 %3 84\">\n"
                      "<title>%4</title><rect x=\"-1\" y=\"-4\" width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n"
                      "<line x1=\"-1\" y1=\"47.5\" x2=\"%5\" y2=\"47.5\" stroke=\"#aaa\" stroke-width=\"0.2\"/>\n"
                      "<rect x=\"0\" y=\"0\" width=\"%6\" height=\"76\" fill=\"none\" stroke=\"#f99\" stroke-width=\"0.2\"/>\n")
                      .arg(int(width * 8))
                      .arg(84 * 8)
                      .arg(width)
                      .arg(label.toHtmlEscaped())
                      .arg(width)
                      .arg(w.Breite);
    static const char* const colours[] = {"black", "red", "green", "blue", "cyan", "magenta", "#cc0", "#c40", "#999", "#eee"};
    for (const QString& group : kurveText(w).split(QLatin1Char('|'))) {
        auto head = readGroupHead(group);
        if (!head.ok()) continue;
        const int colour = headColour(head->head);
        const QString d = head->head.isEmpty() ? group : group.mid(head->head.size() + 1);
        svg += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linecap=\"round\"/>\n")
                   .arg(d, QLatin1String(colour >= 1 && colour <= 9 ? colours[colour] : colours[0]))
                   .arg(headBold(head->head) ? 1.1 : 0.7);
    }
    return svg + QStringLiteral("</svg>\n");
}

} // namespace

TEST(GoldenOutlines, TableHoldsTheSharedCodes) {
    ASSERT_EQ(std::size(kGolden), std::size(test::kGoldenCodes));
    for (size_t i = 0; i < std::size(kGolden); ++i) EXPECT_STREQ(kGolden[i].code, test::kGoldenCodes[i]);
}

TEST(GoldenOutlines, PathWidthAndMarginsAreLocked) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const EinWortType w = buildGolden(g);
        EXPECT_EQ(kurveText(w), QString::fromUtf8(g.kurve));
        EXPECT_EQ(num::fixed(w.Breite, 4, num::RoundMode::HalfAwayFromZero), QString::fromUtf8(g.breite));
        EXPECT_EQ(marginsText(w), QString::fromUtf8(g.margins));
    }
}

TEST(GoldenOutlines, WorkedExampleHasThePdfPathOfTheNotes) {
    const EinWortType w = buildGolden(kGolden[1]);
    EXPECT_EQ(pdfZeichnungText(w), QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 4.06 9.5 m\n"
                                         "3.03 6.33 2 3.17 .97 0 c .97 0 5.5 4.75 5.5 4.75 c 4.99 3.17 4.47 1.58 3.96 0 c \nS"));
}

TEST(GoldenOutlines, PdfPathIsTheScreenPathMirroredAtTheBaseLine) {
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const EinWortType w = buildGolden(g);
        const std::vector<PathPair> screen = screenPoints(kurveText(w));
        const std::vector<PathPair> pdf = pdfPoints(pdfZeichnungText(w));
        ASSERT_EQ(screen.size(), pdf.size());
        for (size_t i = 0; i < screen.size(); ++i) {
            SCOPED_TRACE(i);
            // Both sides are sums of two-decimal numbers, rounded again to two decimals.
            EXPECT_NEAR(pdf[i].x, screen[i].x, 0.0101);
            EXPECT_NEAR(pdf[i].y, 47.5f - screen[i].y, 0.0101);
        }
    }
}

TEST(GoldenOutlines, RenderedForALook) {
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) GTEST_SKIP() << "rsvg-convert is not installed";
    QDir dir(test::programDir() + QStringLiteral("/../engine-golden"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    int n = 0;
    for (const Golden& g : kGolden) {
        SCOPED_TRACE(g.code);
        const EinWortType w = buildGolden(g);
        const QString base = dir.filePath(QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
        QFile svg(base + QStringLiteral(".svg"));
        ASSERT_TRUE(svg.open(QIODevice::WriteOnly | QIODevice::Truncate));
        svg.write(svgOf(w, QString::fromUtf8(g.code)).toUtf8());
        svg.close();
        QFile::remove(base + QStringLiteral(".png"));
        const test::ToolRun p =
            test::runTool(rsvg, {QStringLiteral("-o"), base + QStringLiteral(".png"), base + QStringLiteral(".svg")}, 30000);
        ASSERT_TRUE(p.finished);
        EXPECT_EQ(p.exitCode, 0) << p.err.toStdString();
        QFile png(base + QStringLiteral(".png"));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
        EXPECT_GT(png.size(), 200);
    }
}
