#include "common/Numbers.h"
#include "writers/common/OutlineSymbol.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw::writers;
namespace num = qw::num;

// Named Locale* so the suite also runs under de_DE.UTF-8.
TEST(LocaleWriterNumbers, FixedRoundsHalfAwayFromZeroOnTheDecimalText) {
    struct Case { double v; int decimals; const char* want; };
    const Case cases[] = {
        {2.25, 1, "2.3"},        {-2.25, 1, "-2.3"},     {-0.04, 1, "0.0"},     {-0.001, 2, "0.00"},
        {0.005, 2, "0.01"},      {1.005, 2, "1.01"},     {99.995, 2, "100.00"}, {0.0, 2, "0.00"},
        {12.3, 2, "12.30"},      {-47.5, 2, "-47.50"},   {1e-9, 3, "0.000"},    {123456.789, 2, "123456.79"},
        {double(12.345f), 2, "12.35"},  {double(0.1f), 3, "0.100"},  {836.15 / 900, 3, "0.929"},
        {20.0 / (10 * 1.36), 3, "1.471"}, {7.0, 0, "7"},  {0.5, 0, "1"},  {1e17, 1, "100000000000000000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " @" << c.decimals);
        EXPECT_EQ(num::fixed(c.v, c.decimals, num::RoundMode::HalfAwayOn15Digits), QString::fromLatin1(c.want));
    }
}

TEST(LocaleWriterNumbers, StrokeFormAndIntegers) {
    EXPECT_EQ(strokeWidthText(0.7), QStringLiteral("0.7"));
    EXPECT_EQ(strokeWidthText(1.0), QStringLiteral("1"));
    EXPECT_EQ(strokeWidthText(1.1 * 1.05), QStringLiteral("1.155"));
    EXPECT_EQ(strokeWidthText(0.7 * double(1.05f)), QStringLiteral("0.735"));
    EXPECT_EQ(strokeWidthText(0.123456), QStringLiteral("0.12346"));
    EXPECT_EQ(strokeWidthText(-0.000001), QStringLiteral("0"));
    EXPECT_EQ(num::roundHalfEven(498.0), 498);
    EXPECT_EQ(num::roundHalfEven(363.5), 364);
    EXPECT_EQ(num::roundHalfEven(2.5), 2);
    EXPECT_EQ(num::roundHalfEven(-1.5), -2);
    EXPECT_DOUBLE_EQ(num::roundFixed(731 * 0.666, 2, num::RoundMode::HalfAwayOn15Digits), 486.85);
    EXPECT_DOUBLE_EQ(num::roundFixed(10 * 0.333, 2, num::RoundMode::HalfAwayOn15Digits), 3.33);
}
