#include "engine/CurveSimplification.h"

#include "engine/PathText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

using namespace qw;
using namespace qw::engine;

namespace {

QString simplify(const QString& group, bool optimise = true) {
    KoordinatenListe work;
    auto r = KurvenOptimierung(group, optimise, work);
    return r.ok() ? r.value() : QStringLiteral("ERROR: ") + r.error();
}

struct Pt {
    double x, y;
};

Pt lerp(Pt a, Pt b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Pt bezier(const Pt p[4], double t) {
    const Pt a = lerp(p[0], p[1], t), b = lerp(p[1], p[2], t), c = lerp(p[2], p[3], t);
    const Pt d = lerp(a, b, t), e = lerp(b, c, t);
    return lerp(d, e, t);
}

// One cubic cut into n equal-parameter pieces, written as a relative group.
QString splitCubic(const Pt p[4], int n) {
    QString s = QStringLiteral("m %1,%2 c").arg(p[0].x).arg(p[0].y);
    for (int i = 0; i < n; ++i) {
        const double t0 = double(i) / n, t1 = double(i + 1) / n;
        // The piece's control points from the derivative.
        auto deriv = [&](double t) {
            const double u = 1 - t;
            return Pt{3 * (u * u * (p[1].x - p[0].x) + 2 * u * t * (p[2].x - p[1].x) + t * t * (p[3].x - p[2].x)),
                      3 * (u * u * (p[1].y - p[0].y) + 2 * u * t * (p[2].y - p[1].y) + t * t * (p[3].y - p[2].y))};
        };
        const Pt a = bezier(p, t0), b = bezier(p, t1), da = deriv(t0), db = deriv(t1);
        const double h = (t1 - t0) / 3;
        const Pt c1{da.x * h, da.y * h}, c2{b.x - db.x * h - a.x, b.y - db.y * h - a.y}, e{b.x - a.x, b.y - a.y};
        s += QStringLiteral(" %1,%2 %3,%4 %5,%6").arg(c1.x).arg(c1.y).arg(c2.x).arg(c2.y).arg(e.x).arg(e.y);
    }
    return s;
}

int segments(const QString& group) {
    auto head = readGroupHead(group);
    if (!head.ok()) return -1;
    auto pairs = readPairs(head->body);
    return pairs.ok() ? int(pairs->size() / 3) : -1;
}

} // namespace

TEST(CurveSimplification, RewritesWithTwoDecimals) {
    EXPECT_EQ(simplify(QStringLiteral("idrf m 1,2 c 0.125,-0.001 1,1 2.004,0")),
              QStringLiteral("idrf m 1.00,2.00 c 0.13,0.00 1.00,1.00 2.00,0.00"));
    EXPECT_EQ(simplify(QStringLiteral("m 1,2 c 0,0 1,1 2,0"), false), QStringLiteral("m 1.00,2.00 c 0.00,0.00 1.00,1.00 2.00,0.00"));
}

TEST(CurveSimplification, DropsInnerZeroLengthSegments) {
    // Also without merging; of two zero segments in a row only the first goes.
    EXPECT_EQ(simplify(QStringLiteral("m 0,0 c 0,0 0,0 0,0 1,1 2,2 3,3"), false), QStringLiteral("m 0.00,0.00 c 1.00,1.00 2.00,2.00 3.00,3.00"));
    EXPECT_EQ(simplify(QStringLiteral("m 0,0 c 0,0 0,0 0,0 0,0 0,0 0,0 1,1 2,2 3,3"), false),
              QStringLiteral("m 0.00,0.00 c 0.00,0.00 0.00,0.00 0.00,0.00 1.00,1.00 2.00,2.00 3.00,3.00"));
    // A trailing zero segment stays: nothing follows it.
    EXPECT_EQ(simplify(QStringLiteral("m 0,0 c 1,1 2,2 3,3 0,0 0,0 0,0"), false),
              QStringLiteral("m 0.00,0.00 c 1.00,1.00 2.00,2.00 3.00,3.00 0.00,0.00 0.00,0.00 0.00,0.00"));
}

TEST(CurveSimplification, MergesASmoothJointBackIntoOneSegment) {
    const Pt arc[4] = {{0, 0}, {1, -1}, {2, -1}, {3, 0}};
    const QString merged = simplify(splitCubic(arc, 2));
    EXPECT_EQ(segments(merged), 1) << merged.toStdString();
    EXPECT_EQ(simplify(QStringLiteral("m 0,0 c 1,-1 2,-1 3,0")), QStringLiteral("m 0.00,0.00 c 1.00,-1.00 2.00,-1.00 3.00,0.00"));
    // The merged segment still passes the removed joint.
    auto head = readGroupHead(merged);
    const std::vector<PathPair> q = readPairs(head->body).value();
    ASSERT_EQ(q.size(), 3u);
    const Pt fit[4] = {{0, 0}, {q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}};
    double best = 1e9;
    for (int i = 0; i <= 1000; ++i) {
        const Pt b = bezier(fit, i / 1000.0);
        best = std::min(best, std::hypot(b.x - 1.5, b.y + 0.75));
    }
    EXPECT_LT(best, 0.02);
}

TEST(CurveSimplification, MergesRunsOfJoints) {
    const Pt arc[4] = {{0, 0}, {1, -1}, {2, -1}, {3, 0}};
    for (int pieces : {3, 4}) {
        SCOPED_TRACE(pieces);
        EXPECT_EQ(segments(simplify(splitCubic(arc, pieces))), 1);
    }
}

TEST(CurveSimplification, KeepsJointsThatAreNotSmooth) {
    const struct {
        const char* name;
        const char* group;
    } cases[] = {
        {"corner", "m 0,0 c 0.5,-0.5 1,-0.5 1.5,0 0.5,-0.5 1,-0.5 1.5,0"},
        {"zero handle", "m 0,0 c 0.5,-0.5 1.5,0 1.5,0 0,0 1,0 1.5,0"},
        // collinear, equal handles, but the joint lies 2.6 from its neighbour
        {"long segment", "m 0,0 c 0.8667,0 1.7333,0 2.6,0 0.8667,0 1.7333,0 2.6,0"},
        {"single segment", "m 0,0 c 1,-1 2,-1 3,0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = QString::fromUtf8(c.group);
        EXPECT_EQ(segments(simplify(in)), segments(in));
    }
}

TEST(CurveSimplification, MergeOrdersRemoveEveryJointOnce) {
    for (int d = 1; d <= 19; ++d) {
        SCOPED_TRACE(d);
        QList<int> seen;
        for (const QString& order : MergeOrders(d))
            for (const QString& n : order.split(QLatin1Char(','))) seen << n.toInt();
        std::sort(seen.begin(), seen.end());
        QList<int> want;
        for (int i = 1; i <= d; ++i) want << i;
        EXPECT_EQ(seen, want);
    }
    EXPECT_EQ(MergeOrders(3), (std::vector<QString>{QStringLiteral("1,3"), QStringLiteral("2")}));
    EXPECT_TRUE(MergeOrders(20).empty());
}

TEST(CurveSimplification, UnreadableGroupsFail) {
    for (const char* bad : {"m 0,0 c 1,1 2,2", "m 0,0 c 1,1 2,2 3,3 4,4", "", "m x,0 c 1,1 2,2 3,3"}) {
        SCOPED_TRACE(bad);
        KoordinatenListe work;
        EXPECT_FALSE(KurvenOptimierung(QString::fromUtf8(bad), true, work).ok());
    }
    // The reason, and the points of the whole segments before the break.
    const struct {
        const char* group;
        const char* reason;
        size_t points;
    } cases[] = {
        {"m 0,0 c 1,1 2,2 3,3 4,4", "Der Pfad endet vorzeitig.", 4},
        {"m 0,0 c 1,1 2,2 3,3 4,4 5,5 6,6 7,7 8,8", "Der Pfad endet vorzeitig.", 7},
        {"m 0,0 c 1,1 2,2 3,3 4,4 5,x 6,6", "'x' ist keine gültige Zahl.", 4},
        {"m 0,0 c 1,1 2;2 3,3", "'2;2' ist kein Koordinatenpaar.", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        KoordinatenListe work;
        const auto r = KurvenOptimierung(QString::fromUtf8(c.group), true, work);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), QString::fromUtf8(c.reason));
        EXPECT_EQ(work.size(), c.points);
    }
}

TEST(CurveSimplification, MovesThePartialWordIntoTheWord) {
    EinWortType word;
    EinWortType part;
    part.Kurve = QStringLiteral("m 3.5,-4.75 c 0,0 1,1 2,0|idrf m 1,0 c 0,0 0,0 1,0");
    part.KurveFett = QStringLiteral("|idf m 1,47.5 c 1,1 2,2 3,3");
    part.Breite = 6;
    part.K0A = 2, part.K0E = 1;
    KoordinatenListe work;
    MessageSink messages;
    TeilwortInsWort(word, part, work, messages);
    EXPECT_EQ(kurveText(word), QStringLiteral("m 3.50,42.75 c 0.00,0.00 1.00,1.00 2.00,0.00|idrf m 1.00,47.50 c 0.00,0.00 "
                                         "0.00,0.00 1.00,0.00|idf m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00"));
    EXPECT_EQ(part.KurveFett, QStringLiteral("|idf m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00"));
    EXPECT_EQ(word.Breite, 6);
    EXPECT_EQ(word.K0A, 2);
    EXPECT_EQ(word.K0E, 1);
    EXPECT_TRUE(messages.shown().isEmpty());

    // A second partial word: joined with "|", margins merged.
    EinWortType more;
    more.Kurve = QStringLiteral("m 9,0 c 0,0 0,0 1,0");
    more.Breite = 10;
    more.K0A = 3;     // larger than the word's: ignored
    more.K1A = 8;     // unset in the word: taken
    more.K0E = 0.5f;  // overwrites, even though the old one was larger
    TeilwortInsWort(word, more, work, messages);
    EXPECT_TRUE(kurveText(word).endsWith(QStringLiteral("|m 9.00,47.50 c 0.00,0.00 0.00,0.00 1.00,0.00")));
    EXPECT_EQ(word.Breite, 10);
    EXPECT_EQ(word.K0A, 2);
    EXPECT_EQ(word.K1A, 8);
    EXPECT_EQ(word.K0E, 0.5f);
}

TEST(CurveSimplification, PartialWordWithoutPathOrUnreadableLeavesTheWordUnchanged) {
    // An empty path (a code of placeholder strokes only) is no error; a path
    // that cannot be read is.
    for (const char* path : {"", "m 1.00"}) {
        SCOPED_TRACE(path);
        EinWortType word;
        word.Kurve = QStringLiteral("m 1.00,2.00 c 0.00,0.00 0.00,0.00 0.00,0.00");
        word.Breite = 3;
        EinWortType part;
        part.Kurve = QString::fromLatin1(path);
        part.Breite = 9;
        KoordinatenListe work;
        MessageSink messages;
        TeilwortInsWort(word, part, work, messages);
        EXPECT_EQ(word.Breite, 3);
        EXPECT_EQ(kurveText(word), QStringLiteral("m 1.00,2.00 c 0.00,0.00 0.00,0.00 0.00,0.00"));
        if (*path) {
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.shown()[0].startsWith(QStringLiteral("TeilwortInsWort:\n")));
        } else {
            EXPECT_TRUE(messages.shown().isEmpty());
        }
    }
}

TEST(CurveSimplification, EmptyingKeepsStrokeWidthAndLevel) {
    EinWortType w;
    w.Text = QStringLiteral("t");
    w.Breite = 3;
    w.K_6E = 1;
    w.R10A = 2;
    w.Strichstaerke = 1.2f;
    w.StenoStufe = 2;
    TeilwortLeeren(w);
    EXPECT_TRUE(w.Text.isEmpty());
    EXPECT_EQ(w.Breite, 0);
    EXPECT_EQ(w.K_6E, 0);
    EXPECT_EQ(w.R10A, 0);
    EXPECT_EQ(w.Strichstaerke, 1.2f);
    EXPECT_EQ(w.StenoStufe, 2);
}
