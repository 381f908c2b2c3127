#include "common/TextWidth.h"

#include <gtest/gtest.h>

using namespace qw;

TEST(TextWidth, ArialMetricsThroughLiberationSans) {
    const TextMeasurer* m = arialMeasurer();
    ASSERT_NE(m, nullptr) << "no font with Arial metrics; install fonts-liberation2";
    // Arial's advance widths in units of the em: "i" 0.2222, "W" 0.9438, blank 0.2778.
    EXPECT_NEAR(m->width(QStringLiteral("i"), 1.0), 455.0 / 2048.0, 1e-9);
    EXPECT_NEAR(m->width(QStringLiteral("W"), 1.0), 1933.0 / 2048.0, 1e-9);
    EXPECT_NEAR(m->width(QStringLiteral(" "), 1.0), 569.0 / 2048.0, 1e-9);
    EXPECT_DOUBLE_EQ(m->width(QStringLiteral("Haus"), 8.0), 8.0 * m->width(QStringLiteral("Haus"), 1.0));
    EXPECT_DOUBLE_EQ(m->width(QStringLiteral("ab"), 8.0), m->width(QStringLiteral("a"), 8.0) + m->width(QStringLiteral("b"), 8.0));
    EXPECT_GT(m->width(QStringLiteral("Straße"), 8.0), 0.0);
    EXPECT_EQ(m->width(QString(), 8.0), 0.0);
}
