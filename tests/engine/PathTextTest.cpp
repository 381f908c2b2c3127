/*
 * Checks the reading and writing of outline path text from single numbers up to whole paths:
 * number to text and back, coordinate pairs, group heads, splitting a path into its groups, and
 * walking a group segment by segment. The number tests use a slower general routine as the
 * measure, std::from_chars for reading and num::fixed for rounding, and compare floating results
 * bit by bit where the sign of zero or the last place matters. The path tests use small
 * hand-written texts whose absolute points can be worked out by adding the relative pairs to the
 * start. Broken input is expected to come back as a missing value, an error or a stopped walker.
 */
#include "engine/PathText.h"

#include "common/EinWortType.h"
#include "common/Numbers.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace qw::engine;
namespace num = qw::num;

// Rounding goes by the exact binary value, not by the decimal as typed: 0.125 is a true tie and
// goes up to 0.13, while 0.0000005 is stored slightly below the tie and gives 0.000000 at six
// places. A negative value that rounds to zero loses its minus, so -0.004 is written 0.00.
TEST(PathText, WritesFixedNumbersWithHalvesAwayFromZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.13"},   {-0.125, 2, "-0.13"},  {2.675, 2, "2.67"},   // 2.675 is below the tie in binary
        {0.375, 2, "0.38"},   {1.005, 2, "1.00"},    {-0.004, 2, "0.00"},  {-0.005, 2, "-0.01"},
        {47.5, 2, "47.50"},   {12, 2, "12.00"},      {0.7994061708, 6, "0.799406"},
        {1.2562096, 6, "1.256210"}, {123456789.125, 2, "123456789.13"}, {-1e-9, 2, "0.00"},
        {0.0000005, 6, "0.000000"}, {2.5e-6, 6, "0.000003"}, {0.0625, 3, "0.063"}, {99.995, 2, "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(num::fixed(c.value, c.decimals, num::RoundMode::HalfAwayFromZero), QString::fromLatin1(c.text));
    }
}

TEST(PathText, BuilderNumbersKeepFifteenDigitsOfTheFloat) {
    // 0.475f is not exactly 0.475; widened to double it shows its real value at 15 digits. Nine
    // significant digits already identify a float, so the longer form loses nothing when read
    // back.
    EXPECT_EQ(gen15(0.475f), QStringLiteral("0.474999994039536"));
    EXPECT_EQ(gen15(-9.5f), QStringLiteral("-9.5"));
    // The form reads back as the same float.
    for (float v : {0.475f, 4.0617f, -3.0867f, 1e-7f, 123456.7f}) {
        auto back = readNumber(gen15(v));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
    }
}

// The texts appendGen15 keeps per thread: values met again, and values
// sharing a slot one after the other, come out as gen15 writes them.
TEST(PathText, AppendedBuilderNumbersAreTheirGen15Text) {
    std::mt19937 rng(15);
    std::uniform_real_distribution<float> floats(-400.0f, 400.0f);
    std::vector<float> values;
    // One value in four is cut to a whole number and divided by 4, for example 37.9 to 37 to 9.25.
    // Only some 800 such quarters exist, so they come up repeatedly within one pass, while the
    // other values seldom do.
    for (int i = 0; i < 20000; ++i) values.push_back(i % 4 == 0 ? float(int(floats(rng))) / 4.0f : floats(rng));
    // 0.0f and -0.0f compare equal but differ in their bits, so a lookup of kept texts by == alone
    // could not tell them apart. The very small and very large values bring in texts of unusual
    // form.
    for (float v : {0.0f, -0.0f, 1e-30f, -3.4e38f, 0.475f}) values.push_back(v);
    // The second pass asks for each value again after the others have had their turn in the slots,
    // so a text left behind by a different value would show.
    for (int pass = 0; pass < 2; ++pass)
        for (float v : values) {
            // The text already in the string must survive, since the function appends rather than
            // assigns.
            QString out = QStringLiteral("m ");
            appendGen15(out, v);
            ASSERT_EQ(out, QStringLiteral("m ") + gen15(v)) << v;
        }
}

TEST(PathText, ReadsNumbersStrictly) {
    EXPECT_EQ(readNumber(u"-0.25"), -0.25f);
    EXPECT_EQ(readNumber(u"1e-05"), 1e-05f);
    EXPECT_EQ(readNumber(u".5"), 0.5f);
    // Refused are a comma as decimal point, a leading plus, a trailing blank and a value beyond
    // the float range such as 1e99. "inf" and "nan" are refused too, although std::from_chars
    // would accept them.
    for (const char16_t* bad : {u"", u"1,5", u"1.2.3", u"inf", u"nan", u"+1", u"1e99", u"x", u"4 "}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(readNumber(bad).has_value());
    }
}

// Leading zeros do not count towards the digits a plain decimal may have;
// past 16 digits, and with signs or points out of place, the general
// reading decides.
TEST(PathText, ReadsDigitRunsAsTheGeneralForm) {
    for (const char* text : {"000000000000000000000.5", "-0000000000000000012.25", "0.00000000000000000001",
                             "1234567890123456", "12345678901234567", "1234567890.1234567", "-0.000", "0",
                             "007", "0.10000000000000000000"}) {
        SCOPED_TRACE(text);
        float expected = 0;
        const auto r = std::from_chars(text, text + std::strlen(text), expected);
        ASSERT_EQ(r.ec, std::errc());
        const auto got = readNumber(QString::fromLatin1(text));
        ASSERT_TRUE(got.has_value());
        // Compared as bits because == takes -0.0f and 0.0f for equal; "-0.000" has to keep its
        // sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(expected));
    }
    // std::from_chars would read "1.2" from "1.2-" and stop there without an error. readNumber
    // must use up the whole text or give nothing.
    for (const char16_t* bad : {u"-", u"1.2-", u"--1", u"1..2", u"1.2.", u"12a", u"1 2"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(readNumber(bad).has_value());
    }
}

// Plain decimals are read and rounded without the general text routines;
// every float and double must be the one those routines give.
TEST(PathText, PlainDecimalsReadAndRoundAsTheGeneralForm) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(25);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = int(rng() % 10);
        const int digits = 1 + int(rng() % 15);
        std::string text = (rng() % 2) ? "-" : "";
        for (int d = 0; d < digits; ++d) text += char('0' + rng() % 10);
        // The point goes in front of the last decimals digits: "-12345" with 2 becomes "-123.45".
        // With as many decimals as digits or more it lands before the first digit, as in "-.123",
        // and the next line leaves such texts out.
        if (decimals > 0) text.insert(text.size() - size_t(std::min(decimals, digits)), ".");
        if (text.back() == '.' || text.front() == '.' || text.rfind("-.", 0) == 0) continue;
        float expected = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << text;
        const auto got = readNumber(QString::fromStdString(text));
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(expected)) << text;
    }
    std::uniform_real_distribution<double> values(-2000.0, 2000.0);
    for (int i = 0; i < 100000; ++i) {
        // Every third value is a widened float, whose low bits are zero. The others are divided by
        // 1 to 1000 so that small magnitudes are met as well.
        const double v = i % 3 == 0 ? double(float(values(rng))) : values(rng) / double(1 + i % 1000);
        const int decimals = int(rng() % 10);
        // The expected double is found the long way, by writing the rounded text and parsing it.
        // For -0.004 at two places that text is "0.00", so roundFixed must give a positive zero,
        // which the comparison of bits would tell from a negative one.
        const double expected = *qw::num::parseDouble(num::fixed(v, decimals, num::RoundMode::HalfAwayFromZero));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(num::roundFixed(v, decimals, num::RoundMode::HalfAwayFromZero)), std::bit_cast<std::uint64_t>(expected))
            << v << " " << decimals;
        QString appended = QStringLiteral("x");
        num::appendFixed(appended, v, decimals, num::RoundMode::HalfAwayFromZero);
        EXPECT_EQ(appended, QLatin1Char('x') + num::fixed(v, decimals, num::RoundMode::HalfAwayFromZero));
        char chars[num::FixedRoom];
        // The characters are taken by the returned length n, without relying on a terminator in
        // the buffer.
        const int n = num::fixedChars(chars, v, decimals, num::RoundMode::HalfAwayFromZero);
        EXPECT_EQ(QLatin1StringView(chars, n), num::fixed(v, decimals, num::RoundMode::HalfAwayFromZero));
    }
    // Halves, non-finite values and one too long for the buffer.
    char chars[num::FixedRoom];
    for (double v : {0.125, -1.005, 2.675, std::numeric_limits<double>::infinity(), 1e60}) {
        const int n = num::fixedChars(chars, v, 2, num::RoundMode::HalfAwayFromZero);
        ASSERT_GE(n, 0) << v;
        EXPECT_EQ(QLatin1StringView(chars, n), num::fixed(v, 2, num::RoundMode::HalfAwayFromZero)) << v;
    }
    // 1e200 needs about 200 digits before the point, more than the buffer holds. The answer is
    // then -1 instead of a length, so callers must look at it before using the characters.
    EXPECT_EQ(num::fixedChars(chars, 1e200, 2, num::RoundMode::HalfAwayFromZero), -1);
}

// Longer plain decimals, as the builder writes them (15 significant digits
// of the widened float) and up to 22 places, also right at and beside the
// points halfway between two floats: read as the general form reads them.
TEST(PathText, LongDecimalsReadAsTheGeneralForm) {
    std::mt19937 rng(35);
    std::uniform_real_distribution<float> floats(-1500.0f, 1500.0f);
    auto check = [](const std::string& text) {
        float expected = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << text;
        // Makes sure the reference itself read the text to its end; otherwise both sides could be
        // compared on different numbers.
        ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
        const auto got = readNumber(QString::fromStdString(text));
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), std::bit_cast<std::uint32_t>(expected)) << text;
    };
    char buf[128];
    for (int i = 0; i < 100000; ++i) {
        float f = floats(rng);
        // Dividing by a power of two up to 2^19 gives small values whose exact decimals run to
        // more places.
        if (i % 4 == 1) f /= float(1 << (rng() % 20));
        check(gen15(f).toStdString());
        // The halfway point to the next float and its neighbours in the last place.
        const double half = (double(f) + double(std::nextafter(f, 1e9f))) / 2.0;
        // A double holds the midpoint of two neighbouring floats exactly, as it needs just one bit
        // more than they do. With enough places the text is the exact tie; with fewer it lies a
        // little to one side.
        const int places = int(rng() % 23);
        const auto r = std::to_chars(buf, buf + sizeof buf, half, std::chars_format::fixed, places);
        std::string text(buf, r.ptr);
        check(text);
        // Only a last digit from 1 to 8 can move by one without a carry, so "...5" gives "...4"
        // and "...6", one on each side of the written value.
        if (places > 0 && text.back() > '0' && text.back() < '9') {
            for (int d : {-1, 1}) {
                std::string near = text;
                near.back() = char(near.back() + d);
                check(near);
            }
        }
    }
    // The last text lies just above 1 + 2^-24, the midpoint between 1 and the next float, so it
    // must round up. Read first as a double it would become exactly that midpoint, and the second
    // rounding would go to the even neighbour, 1. The digits of 9007199254740993 are 2^53 + 1, the
    // first whole number a double cannot hold.
    for (const char* text : {"0.0000000000000000000001", "-0.000", "0000012.5000000000000000000", "9007199254740993",
                             "9007199254740992.5", "123456789012345678", "0.33333333333333333333", "1.00000005960464478"})
        check(text);
}

TEST(PathText, ReadsGroupHeads) {
    auto g = readGroupHead(u"idrf m 1,2 c 0,0 1,1 2,0");
    ASSERT_TRUE(g.ok()) << g.error().toStdString();
    EXPECT_EQ(g->head.toString(), QStringLiteral("idrf"));
    EXPECT_EQ(g->start.x, 1);
    EXPECT_EQ(g->start.y, 2);
    EXPECT_EQ(g->command, QLatin1Char('c'));
    EXPECT_EQ(g->body.toString(), QStringLiteral("0,0 1,1 2,0"));
    // The letter r stands for colour 1, and the f after it marks bold without changing the colour.
    EXPECT_EQ(headColour(g->head), 1);
    EXPECT_TRUE(headBold(g->head));

    auto plain = readGroupHead(u"m 1,2 c 0,0 1,1 2,0");
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain->head.isEmpty());
    EXPECT_EQ(headColour(plain->head), 0);
    EXPECT_FALSE(headBold(plain->head));

    // A group needs a complete start pair and a known command after it: "m 1" has half a pair, and
    // q is no command here.
    for (const char16_t* bad : {u"", u"idr", u"m", u"m 1", u"x 1,2 c", u"m 1,2 q 1,1"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(readGroupHead(bad).ok());
    }
    EXPECT_EQ(headColour(u"idXX"), 255);
    EXPECT_EQ(headColour(u"idw"), 9);
    // Without a colour letter the f is not mistaken for one, and the colour stays 0.
    EXPECT_EQ(headColour(u"idf"), 0);
}

TEST(PathText, PairReaderRunsOutWithAnError) {
    PairReader r(u"1,2  3,4 ");
    // Each call to next() uses up a pair, so this line takes 1,2 and the following one takes 3,4
    // across the double blank. The trailing blank does not count as more input.
    EXPECT_EQ(r.next()->x, 1);
    EXPECT_EQ(r.next()->y, 4);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.next().ok());
    EXPECT_FALSE(readPairs(u"1,2 3").ok());
}

TEST(PathText, ReadsWholeOutlinePathsForOtherReaders) {
    auto groups = readOutlinePath(u"idz m 0.00,38.00 l 0.00,4.75 6.00,0.00 z|m 4.06,38.00 c 1,1 2,2 3,3|idb m 1,2 c 0,0 0,0 0,0");
    ASSERT_TRUE(groups.ok()) << groups.error().toStdString();
    ASSERT_EQ(groups->size(), 3u);
    EXPECT_TRUE(groups->at(0).envelope);
    // Neither the start after m nor the closing z is counted among the pairs.
    EXPECT_EQ(groups->at(0).pairs.size(), 2u);
    EXPECT_EQ(groups->at(1).pairs.size(), 3u);
    EXPECT_EQ(headColour(groups->at(2).head), 3);
}

TEST(PathText, OutlinePathYieldsEveryGroupWithItsHead) {
    struct Group { const char* head; const char* data; bool headOnly; };
    const struct {
        const char16_t* path;
        std::vector<Group> groups;
    } cases[] = {
        {u"", {{"", "", false}}},
        {u"m 1,2 c 0,0 1,1 2,0", {{"", "m 1,2 c 0,0 1,1 2,0", false}}},
        {u"idz m 0,38 l 0,4 z|idrf m 1,2 c 0,0 1,1 2,0",
         {{"idz", "m 0,38 l 0,4 z", false}, {"idrf", "m 1,2 c 0,0 1,1 2,0", false}}},
        {u"|idXX|", {{"", "", false}, {"idXX", "", true}, {"", "", false}}},
        {u"idm m 1,2", {{"idm", "m 1,2", false}}},   // "m" as a colour letter stays in the head
        {u"i m 1,2", {{"", "i m 1,2", false}}},
    };
    // Splitting has to be lossless: an empty path is one empty group, and "|idXX|" is three, the
    // outer two empty. Joining the group texts with the separator must give back the path.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        std::vector<Group> got;
        QStringList texts;
        for (const GroupText& g : OutlinePath(c.path)) {
            texts << g.text.toString();
            const QByteArray head = g.head.toLatin1(), data = g.data.toLatin1();
            ASSERT_LT(got.size(), c.groups.size());
            const Group& want = c.groups[got.size()];
            EXPECT_EQ(head, QByteArray(want.head));
            EXPECT_EQ(data, QByteArray(want.data));
            EXPECT_EQ(g.headOnly, want.headOnly);
            // Only the count of got matters from here on, as index of the next expected group and
            // for the check after the loop that none is missing.
            got.push_back(want);
        }
        EXPECT_EQ(got.size(), c.groups.size());
        EXPECT_EQ(texts.join(QLatin1Char('|')), QString::fromUtf16(c.path));
        EXPECT_EQ(OutlinePath(c.path).lastGroup().text.toString(), texts.last());
    }
}

TEST(PathText, SegmentWalkerYieldsTypedSegments) {
    using K = PathSegment::Kind;
    struct Seg { K kind; float fromX, fromY, endX, endY; };
    const struct {
        const char16_t* group;
        std::vector<Seg> segments;
    } cases[] = {
        {u"idz m 1,2 l 3,4 5,6 z",
         {{K::Move, 1, 2, 1, 2}, {K::Line, 1, 2, 4, 6}, {K::Line, 4, 6, 9, 12}, {K::Close, 9, 12, 9, 12}}},
        {u"m 0,0 c 1,1 2,2 3,3  1,0 1,0 1.5,-0.5",
         {{K::Move, 0, 0, 0, 0}, {K::Cubic, 0, 0, 3, 3}, {K::Cubic, 3, 3, 4.5f, 2.5f}}},
        {u"m 7,8", {{K::Move, 7, 8, 7, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.group).toStdString());
        auto head = readGroupHead(c.group);
        ASSERT_TRUE(head.ok()) << head.error().toStdString();
        SegmentWalker walk(head.value());
        PathSegment s;
        size_t i = 0;
        while (walk.next(s)) {
            ASSERT_LT(i, c.segments.size());
            const Seg& want = c.segments[i++];
            EXPECT_EQ(s.kind, want.kind) << i;
            EXPECT_EQ(s.from.x, want.fromX) << i;
            EXPECT_EQ(s.from.y, want.fromY) << i;
            EXPECT_EQ(s.end().x, want.endX) << i;
            EXPECT_EQ(s.end().y, want.endY) << i;
        }
        EXPECT_FALSE(walk.failed()) << walk.error().toStdString();
        EXPECT_EQ(i, c.segments.size());
    }
    // The control points of a cubic are relative to its start, as written.
    SegmentWalker body(u"1,2 3,4 5,6 7,8 9,10 11,12", K::Cubic, PathPair{100, 200});
    PathSegment s;
    ASSERT_TRUE(body.next(s));
    ASSERT_TRUE(body.next(s));
    EXPECT_EQ(s.p[0].x, 7);
    EXPECT_EQ(s.p[1].y, 10);
    // The first cubic ends at 100+5, 200+6, which is where the second starts; adding 11,12 takes
    // that one to 116,218. Its control points stay relative to 105,206 and are not added up.
    EXPECT_EQ(s.from.x, 105);
    EXPECT_EQ(s.end().y, 218);
    EXPECT_FALSE(body.next(s));
    EXPECT_FALSE(body.failed());
}

TEST(PathText, SegmentWalkerStopsAtBrokenText) {
    using K = PathSegment::Kind;
    // Running out of text and meeting a bad pair are told apart: both leave an error, but only the
    // first sets endedEarly. The count of pairs includes those of an unfinished segment and the
    // bad pair itself, so "1,1 x,2 3,3" stops at 2.
    const struct {
        const char16_t* body;
        int segments;
        bool endedEarly;
        int pairs;
        const char* error;
    } cases[] = {
        {u"1,1 2,2", 0, true, 2, "Der Pfad endet vorzeitig."},
        {u"1,1 2,2 3,3 4,4", 1, true, 4, "Der Pfad endet vorzeitig."},
        {u"1,1 x,2 3,3", 0, false, 2, "'x' ist keine gültige Zahl."},
        {u"1,1 2,2 3,3 z", 1, false, 4, "'z' ist kein Koordinatenpaar."},  // no closing a cubic body
        {u"1,1 2,2 3,3 ", 1, false, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.body).toStdString());
        SegmentWalker walk(c.body, K::Cubic);
        PathSegment s;
        int n = 0;
        while (walk.next(s)) ++n;
        EXPECT_EQ(n, c.segments);
        EXPECT_EQ(walk.endedEarly(), c.endedEarly);
        EXPECT_EQ(walk.pairsRead(), c.pairs);
        EXPECT_EQ(walk.error(), QString::fromUtf8(c.error));
        EXPECT_FALSE(walk.next(s));  // stays stopped
    }
    // Passing over segments and reading ends only leave the controls unread.
    {
        SegmentWalker skipping(u"1,1 x,2 3,3 4,4", K::Cubic);
        // The unreadable x,2 does no harm because skip() does not turn the pairs into numbers. The
        // second skip finds only 4,4 where three pairs are needed.
        EXPECT_TRUE(skipping.skip());
        EXPECT_FALSE(skipping.skip());
        EXPECT_TRUE(skipping.endedEarly());
        // With EndsOnly the broken controls x,1 and y,2 are passed over, yet the position is still
        // carried on: 1,1 plus 3,3 is 4,4, and adding -1,0.5 gives 3,4.5.
        SegmentWalker ends(u"x,1 y,2 3,3 1,1 1,1 -1,0.5", K::Cubic, PathPair{1, 1}, SegmentWalker::Points::EndsOnly);
        PathSegment s;
        ASSERT_TRUE(ends.next(s));
        EXPECT_EQ(s.end().x, 4);
        ASSERT_TRUE(ends.next(s));
        EXPECT_EQ(s.end().x, 3);
        EXPECT_EQ(s.end().y, 4.5f);
        EXPECT_FALSE(ends.next(s));
        EXPECT_FALSE(ends.failed());
        // Here just the middle pair of the three is read, so even the broken end y,3 raises no
        // error, and the rest begins after it.
        SegmentWalker second(u"x,1 2,-2 y,3 4,4", K::Cubic, PathPair{}, SegmentWalker::Points::SecondControlOnly);
        ASSERT_TRUE(second.next(s));
        EXPECT_EQ(s.p[1].x, 2);
        EXPECT_EQ(s.p[1].y, -2);
        EXPECT_EQ(second.rest().toString(), QStringLiteral("4,4"));
    }
    // What follows the segments read is left as written.
    SegmentWalker walk(u"1,1 2,2 3,3  4,4 5,5 6,6", K::Cubic);
    PathSegment s;
    ASSERT_TRUE(walk.next(s));
    // The blanks between the segment read and the next pair are no longer part of the rest.
    EXPECT_EQ(walk.rest().toString(), QStringLiteral("4,4 5,5 6,6"));
}

TEST(PathText, MarginFieldNames) {
    EXPECT_EQ(qw::margins::fieldName(QLatin1Char('K'), 0, QLatin1Char('A')), QStringLiteral("K0A"));
    // A minus cannot stand in a field name, so -6 is written as _6.
    EXPECT_EQ(qw::margins::fieldName(QLatin1Char('R'), -6, QLatin1Char('E')), QStringLiteral("R_6E"));
    qw::EinWortType w;
    // The accessors give references into the word, so assigning through them sets the named field.
    // Four different values would show two accessors reaching the same field.
    qw::margins::A(w, -6) = 1;
    qw::margins::E(w, 10) = 2;
    qw::margins::RA(w, 3) = 3;
    qw::margins::RE(w, -1) = 4;
    EXPECT_EQ(w.K_6A, 1);
    EXPECT_EQ(w.K10E, 2);
    EXPECT_EQ(w.R3A, 3);
    EXPECT_EQ(w.R_1E, 4);
}

// The test sets no locale itself; it tells something only when the process runs under one whose
// decimal sign is not a point.
TEST(LocalePathText, NumbersIgnoreTheLocale) {
    EXPECT_EQ(num::fixed(1.5, 2, num::RoundMode::HalfAwayFromZero), QStringLiteral("1.50"));
    EXPECT_EQ(readNumber(u"1.5"), 1.5f);
    EXPECT_EQ(gen15(0.5f), QStringLiteral("0.5"));
}
