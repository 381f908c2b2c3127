#include "common/Numbers.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <QLocale>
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
    EXPECT_EQ(num::fixed(12.3, 2, num::RoundMode::HalfEven), QStringLiteral("12.30"));
    EXPECT_EQ(num::fixed(-0.001, 2, num::RoundMode::HalfEven), QStringLiteral("0.00"));
    EXPECT_EQ(num::fixed(-1.005, 2, num::RoundMode::HalfEven), QStringLiteral("-1.00"));  // binary value lies below -1.005
    EXPECT_EQ(num::fixed(47.5 - 12.25, 2, num::RoundMode::HalfEven), QStringLiteral("35.25"));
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

namespace {

// Switches the C library and Qt to a locale for one scope; the number texts
// must not notice.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : m_saved(std::setlocale(LC_ALL, nullptr)), m_savedQt(QLocale()) {
        m_active = std::setlocale(LC_ALL, name) != nullptr;
        if (m_active) QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    ~ProcessLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        QLocale::setDefault(m_savedQt);
    }
    bool active() const { return m_active; }

private:
    std::string m_saved;
    QLocale m_savedQt;
    bool m_active = false;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One value in the three rounding modes: halves to even on the binary
// value, away from zero on the binary value, away from zero on the
// 15-digit decimal text.
struct FixedCase {
    double v;
    int decimals;
    const char* even;
    const char* away;
    const char* digits15;
};

const FixedCase kFixedCases[] = {
    {-1.005, 2, "-1.00", "-1.00", "-1.01"},  // in binary a little above -1.005
    {2.675, 2, "2.67", "2.67", "2.68"},      // in binary a little below 2.675
    {1.015, 2, "1.01", "1.01", "1.02"},
    {double(12.345f), 2, "12.35", "12.35", "12.35"},
    {0.125, 2, "0.12", "0.13", "0.13"},      // an exact half
    {0.5, 0, "0", "1", "1"},
    {-0.5, 0, "0", "-1", "-1"},
    {2.5, 0, "2", "3", "3"},
    {-2.5, 0, "-2", "-3", "-3"},
    {1e-7, 2, "0.00", "0.00", "0.00"},
    {1e-7, 7, "0.0000001", "0.0000001", "0.0000001"},
    {-1e-7, 2, "0.00", "0.00", "0.00"},      // no "-0.00"
    {-0.0, 2, "0.00", "0.00", "0.00"},
    {-0.0, 0, "0", "0", "0"},
    {0.0, 2, "0.00", "0.00", "0.00"},
    {99.995, 2, "100.00", "100.00", "100.00"},
    {-47.5, 2, "-47.50", "-47.50", "-47.50"},
    {7.0, -1, "7", "7", "7"},                 // no decimals below 0
    {123456789.125, 2, "123456789.12", "123456789.13", "123456789.13"},
    {123456789012345678.0, 1, "123456789012345680.0", "123456789012345680.0", "123456789012346000.0"},
    {1e22, 1, "10000000000000000000000.0", "10000000000000000000000.0", "10000000000000000000000.0"},
    {-1e300, 0, nullptr, nullptr, nullptr},   // 301 digits, checked by length below
    {0.1, 45, "0.100000000000000005551115123125782702118158340", "0.100000000000000005551115123125782702118158340",
     "0.100000000000000000000000000000000000000000000"},
    {kNaN, 2, "NaN", "NaN", "NaN"},
    {kInf, 2, "Inf", "Inf", "Inf"},
    {-kInf, 2, "-Inf", "-Inf", "-Inf"},
};

void expectFixedTable() {
    using num::RoundMode;
    for (const FixedCase& c : kFixedCases) {
        const std::pair<RoundMode, const char*> modes[] = {
            {RoundMode::HalfEven, c.even}, {RoundMode::HalfAwayFromZero, c.away}, {RoundMode::HalfAwayOn15Digits, c.digits15}};
        for (const auto& [mode, want] : modes) {
            SCOPED_TRACE(testing::Message() << c.v << " @" << c.decimals << " mode " << int(mode));
            const QString text = num::fixed(c.v, c.decimals, mode);
            if (!want) {
                EXPECT_EQ(text.size(), 302);
                const char* head = mode == RoundMode::HalfAwayOn15Digits ? "-1000000000000000000000000" : "-1000000000000000052504760";
                EXPECT_TRUE(text.startsWith(QLatin1String(head))) << text.left(30).toStdString();
            } else {
                EXPECT_EQ(text, QString::fromLatin1(want));
            }
            // Bytes and appended text are the same characters.
            EXPECT_EQ(num::fixedBytes(c.v, c.decimals, mode), text.toLatin1());
            QString appended = QStringLiteral("x");
            num::appendFixed(appended, c.v, c.decimals, mode);
            EXPECT_EQ(appended, QLatin1Char('x') + text);
        }
    }
}

} // namespace

TEST(LocaleNumbers, FixedModesTable) { expectFixedTable(); }

TEST(LocaleNumbers, FixedModesIgnoreTheProcessLocale) {
    for (const char* name : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        ProcessLocale locale(name);
        if (!locale.active()) {
            ADD_FAILURE() << name << " is not installed (locale -a)";
            continue;
        }
        if (std::string(name) != "C") {
            // The switch took: the C library and Qt write a comma now.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%.1f", 1.5);
            EXPECT_STREQ(buf, "1,5");
            EXPECT_EQ(QLocale().toString(1.5, 'f', 1), QStringLiteral("1,5"));
        }
        expectFixedTable();
        EXPECT_EQ(num::general(0.25), QStringLiteral("0.25"));
        EXPECT_EQ(*num::parseDouble(u"1.25"), 1.25);
    }
}

TEST(LocaleNumbers, FixedTrimsZerosAfterThePointOnly) {
    using num::RoundMode;
    using num::Zeros;
    const struct {
        double v;
        int decimals;
        const char* want;
    } cases[] = {
        {1.5, 2, "1.5"}, {2.0, 2, "2"}, {100.0, 2, "100"}, {100.0, 0, "100"}, {-0.001, 2, "0"},
        {0.1, 3, "0.1"}, {-12.305, 3, "-12.305"}, {0.0049, 2, "0"}, {-0.0051, 2, "-0.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(num::fixed(c.v, c.decimals, RoundMode::HalfAwayFromZero, Zeros::Trim), QString::fromLatin1(c.want));
        EXPECT_EQ(num::fixedBytes(c.v, c.decimals, RoundMode::HalfAwayFromZero, Zeros::Trim), QByteArray(c.want));
    }
}

TEST(LocaleNumbers, RoundFixedReadsBackTheText) {
    using num::RoundMode;
    EXPECT_EQ(num::roundFixed(-1.005, 2, RoundMode::HalfAwayOn15Digits), -1.01);
    EXPECT_EQ(num::roundFixed(-1.005, 2, RoundMode::HalfAwayFromZero), -1.0);
    EXPECT_EQ(num::roundFixed(0.125, 2, RoundMode::HalfEven), 0.12);
    EXPECT_EQ(num::roundFixed(0.125, 2, RoundMode::HalfAwayFromZero), 0.13);
    EXPECT_EQ(num::roundFixed(731 * 0.666, 2, RoundMode::HalfAwayOn15Digits), 486.85);
    for (RoundMode mode : {RoundMode::HalfEven, RoundMode::HalfAwayFromZero, RoundMode::HalfAwayOn15Digits}) {
        EXPECT_FALSE(std::signbit(num::roundFixed(-0.001, 2, mode)));  // -0 comes back as 0
        EXPECT_TRUE(std::isnan(num::roundFixed(kNaN, 2, mode)));
        EXPECT_EQ(num::roundFixed(-kInf, 2, mode), -kInf);
        EXPECT_EQ(num::roundFixed(1e22, 1, mode), 1e22);
    }
    EXPECT_EQ(num::roundHalfEven(2.5), 2);
    EXPECT_EQ(num::roundHalfEven(-1.5), -2);
    QByteArray n;
    num::appendInt(n, -2147483648LL);
    num::appendInt(n, 0);
    EXPECT_EQ(n, QByteArray("-21474836480"));
}
