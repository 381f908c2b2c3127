#include "common/Numbers.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <QtGlobal>

using namespace qw;

// Named Locale* so the suite also runs under de_DE.UTF-8.
TEST(LocaleNumbers, ParseTable) {
    struct Case { const char* text; std::optional<double> want; };
    const Case cases[] = {
        {"1.5", 1.5},      {"-3", -3.0},         {"+2.5", 2.5},    {".5", 0.5},
        {"1.0e-05", 1e-5}, {"2E3", 2000.0},      {"  7.25 ", 7.25}, {"0", 0.0},
        {"1,5", {}},       {"", {}},             {"abc", {}},       {"1.5x", {}},
        {"inf", {}},       {"nan", {}},          {"++1", {}},       {"1 2", {}},
        {"+-1", {}},       {"-+1", {}},          {"--1", {}},       {"+", {}},
        {"\xc2\xbd", {}},  // "½"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = num::parseDouble(QString::fromUtf8(c.text));
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) { EXPECT_DOUBLE_EQ(*got, *c.want); }
    }
    EXPECT_EQ(num::parseInt(QStringLiteral("42")), 42);
    EXPECT_EQ(num::parseInt(QStringLiteral(" -7 ")), -7);
    EXPECT_FALSE(num::parseInt(QStringLiteral("4.2")));
    EXPECT_EQ(num::parseInt(QStringLiteral("+7")), 7);
    EXPECT_FALSE(num::parseInt(QStringLiteral("+-7")));
    EXPECT_FALSE(num::parseInt(QStringLiteral("99999999999999999999")));
    EXPECT_FLOAT_EQ(*num::parseFloat(QStringLiteral("1.54337")), 1.54337f);
    EXPECT_FALSE(num::parseFloat(QStringLiteral("1e300")));
}

TEST(LocaleNumbers, FormatTable) {
    EXPECT_EQ(num::fixed(12.3, 2), QStringLiteral("12.30"));
    EXPECT_EQ(num::fixed(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(num::fixed(-1.005, 2), QStringLiteral("-1.00"));  // binary value lies below -1.005
    EXPECT_EQ(num::fixed(47.5 - 12.25, 2), QStringLiteral("35.25"));
    EXPECT_EQ(num::shortest(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(num::shortest(-0.0), QStringLiteral("0"));
    EXPECT_EQ(num::shortest(3.0), QStringLiteral("3"));
    EXPECT_EQ(num::shortest(double(0.1f)), QStringLiteral("0.10000000149011612"));
    EXPECT_EQ(num::general(double(0.1f)), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(num::general(1e-5), QStringLiteral("1e-05"));
    EXPECT_EQ(num::sqliteReal(1.0), QStringLiteral("1.0"));
    EXPECT_EQ(num::sqliteReal(1e-5), QStringLiteral("1.0e-05"));
    EXPECT_EQ(num::sqliteReal(2.5e20), QStringLiteral("2.5e+20"));
    EXPECT_EQ(num::sqliteReal(0.25), QStringLiteral("0.25"));
}

TEST(LocaleNumbers, RoundTripThroughText) {
    for (double v : {0.0, 1.5, -47.5, 1.0 / 3.0, 1e-7, 123456.789}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(*num::parseDouble(num::shortest(v)), v);
        EXPECT_EQ(*num::parseDouble(num::sqliteReal(v)), *num::parseDouble(num::general(v)));
    }
}

TEST(LocaleNumbers, RunsUnderTheRequestedLocale) {
    // Under de_DE the C library really writes a comma, so the cases above
    // prove the number texts ignore the locale.
    if (qgetenv("LC_ALL").startsWith("de_DE")) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5");
    }
}
