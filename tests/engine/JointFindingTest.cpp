#include "engine/JointFinding.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

using namespace qw::engine;

TEST(JointFinding, AnglesInDegreesFromZeroTo360) {
    const struct {
        float x2, y2, angle;
    } cases[] = {{0, 5, 90}, {0, -5, 270}, {-5, 0, 180}, {5, 0, 0}, {5, 5, 45}, {1, -1e-9f, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
        EXPECT_FLOAT_EQ(Winkel(0, 0, c.x2, c.y2), c.angle);
    }
}

TEST(JointFinding, ReadsTheLastStrokeGroupsEndPointsNewestFirst) {
    PunkteFeld e{};
    int stored = 0;
    ASSERT_TRUE(KoordinatenEndpunkte(u"m 0,0 c 0,0 0,0 9,9|idr m 1,2 c 0,0 0,0 1,1 0,0 0,0 2,2", e, &stored).ok());
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(e[1].x, 4);
    EXPECT_EQ(e[1].y, 5);
    EXPECT_EQ(e[2].x, 2);
    EXPECT_EQ(e[2].y, 3);

    PunkteFeld none{};
    ASSERT_TRUE(KoordinatenEndpunkte(u"m 1,2 c", none, &stored).ok());
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(none[1].x, 0);

    QString many = QStringLiteral("m 0,0 c");
    for (int i = 1; i <= 25; ++i) many += QStringLiteral(" 0,0 0,0 1,0");
    PunkteFeld last{};
    ASSERT_TRUE(KoordinatenEndpunkte(many, last, &stored).ok());
    EXPECT_EQ(stored, 20);
    EXPECT_EQ(last[1].x, 25);
    EXPECT_EQ(last[20].x, 6);
}

TEST(JointFinding, UnreadableTextIsAnErrorThatKeepsWhatWasRead) {
    PunkteFeld e{};
    int stored = 0;
    const qw::Status s = KoordinatenEndpunkte(u"m 1,2 c 0,0 0,0 1,1 0,0 0,0 1,x", e, &stored);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(e[1].x, 2);
    EXPECT_FALSE(KoordinatenEndpunkte(u"m 1,2 c 0,0 0,0 1,1 0,0", e).ok());
    EXPECT_FALSE(KoordinatenEndpunkte(u"", e).ok());
}

// A path changed at its end between reads, as joining parts changes it
// (segments added, tokens cut, the last number written on, a new group, a
// broken token, a changed start): every read gives what a fresh read gives.
TEST(JointFinding, ReadingOnGivesWhatAFreshReadGives) {
    std::mt19937 rng(35);
    auto number = [&] { return QString::number(int(rng() % 2000) - 1000) + QLatin1Char('.') + QString::number(rng() % 1000); };
    auto pair = [&] { return number() + QLatin1Char(',') + number(); };
    auto dropTokens = [](QString& k, int n) {
        for (int i = 0; i < n && k.contains(QLatin1Char(' ')); ++i) k.truncate(k.lastIndexOf(QLatin1Char(' ')));
    };
    EndpunkteLeser leser;
    QString k = QStringLiteral("m 1,2 c");
    for (int i = 0; i < 20000; ++i) {
        switch (rng() % 10) {
        case 0: case 1: case 2: case 3: k += QLatin1Char(' ') + pair() + QLatin1Char(' ') + pair() + QLatin1Char(' ') + pair(); break;
        case 4: dropTokens(k, 1 + int(rng() % 5)); break;
        case 5: k += QChar(u'0' + char16_t(rng() % 10)); break;
        case 6: k += QStringLiteral("  ") + pair(); break;
        case 7: k += (rng() % 2 ? QStringLiteral("|idr m ") : QStringLiteral("|m ")) + pair() + QStringLiteral(" c"); break;
        case 8: if (rng() % 8 == 0) k += QStringLiteral(" 1,x"); break;
        default:
            if (rng() % 16 == 0) k = QStringLiteral("m ") + pair() + QStringLiteral(" c");
            break;
        }
        if (k.size() > 4000) k = QStringLiteral("idg m 3,4 c");
        PunkteFeld fresh{}, readOn{};
        int freshStored = -1, readOnStored = -1;
        const qw::Status a = KoordinatenEndpunkte(k, fresh, &freshStored);
        const qw::Status b = leser.lesen(k, readOn, &readOnStored);
        ASSERT_EQ(a.ok(), b.ok()) << k.toStdString();
        if (!a.ok()) {
            ASSERT_EQ(a.error(), b.error());
        }
        ASSERT_EQ(freshStored, readOnStored) << k.toStdString();
        for (int e = 1; e <= MaxJointPoints; ++e) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fresh[size_t(e)].x), std::bit_cast<std::uint32_t>(readOn[size_t(e)].x)) << k.toStdString();
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fresh[size_t(e)].y), std::bit_cast<std::uint32_t>(readOn[size_t(e)].y)) << k.toStdString();
        }
    }
}

TEST(JointFinding, ReadsTheFirstStartPoints) {
    PunkteFeld a{};
    a[1] = {10, 10};
    int stored = 0;
    ASSERT_TRUE(KoordinatenAnfangspunkte(u"0,0 0,0 1,1 0,0 0,0 2,2", a, 3, &stored).ok());
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(a[2].x, 11);
    EXPECT_EQ(a[3].x, 13);
    PunkteFeld b{};
    b[1] = {10, 10};
    ASSERT_TRUE(KoordinatenAnfangspunkte(u"0,0 0,0 1,1 0,0 0,0 2,2", b, 5, &stored).ok());
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(b[4].x, 0);
}

namespace {

// Start points rising ever more steeply to the right of the end point (0,0):
// seen from the end point, the direction keeps turning to the left.
PunkteFeld risingStarts() {
    PunkteFeld a{};
    a[1] = {1, -1};
    a[2] = {1, -2};
    a[3] = {1, -3};
    return a;
}

} // namespace

TEST(JointFinding, ChoosesTheJointByAngleWalks) {
    const PunkteFeld ends{};  // the end point is (0,0)
    const PunkteFeld starts = risingStarts();
    const struct {
        int endCount, startCount;
        const char *endSense, *startSense;
        int endIndex, startIndex;
    } cases[] = {
        {1, 1, "R", "R", 1, 1},  // nothing to choose
        {1, 3, "R", "R", 1, 3},  // every start candidate accepted: the count
        {1, 3, "R", "L", 1, 1},  // the second candidate is rejected: back to 1
        {1, 3, "", "", 1, 3},    // a start sense other than "L" walks like "R"
        {3, 3, "", "R", 1, 3},   // an empty end sense rejects the first end point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endCount << "/" << c.startCount << " " << c.endSense << c.startSense);
        int endIndex = -1, startIndex = -1;
        VerbindungErmitteln(endIndex, startIndex, ends, starts, c.endCount, c.startCount, QString::fromUtf8(c.endSense),
                            QString::fromUtf8(c.startSense));
        EXPECT_EQ(endIndex, c.endIndex);
        EXPECT_EQ(startIndex, c.startIndex);
    }
}

TEST(JointFinding, CountsOutsideTheArraysAreClamped) {
    const PunkteFeld ends{};
    const PunkteFeld starts = risingStarts();
    int endIndex = -1, startIndex = -1;
    VerbindungErmitteln(endIndex, startIndex, ends, starts, 0, 99, QStringLiteral("R"), QStringLiteral("R"));
    EXPECT_GE(endIndex, 1);
    EXPECT_LE(startIndex, MaxJointPoints);
}
