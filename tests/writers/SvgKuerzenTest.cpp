#include "writers/svg/SvgKuerzen.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using qw::writers::SvgKuerzen;

TEST(SvgKuerzen, ShortensPathData) {
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"m 10.00,5.50 c 0.50,-0.25 1.00,2.00 3.00,4.00", "m10 5.50c0.5 -.25 1 2 3 4.00"},
        {"c 1.00,2.00 0.50,1.00", "c1 2 .5 1.00"},
        {"m -10.25,3.00 ", "m-10.25 3 "},
        {"-0.25", "-.25"},
        {"abc, cde", "abc cde"},
        {"", ""},
        // Each step replaces left to right without rescanning what it inserted.
        {"10.00,10.00,", "10 10 "},
        {"m 0.00,0.00 c 0.00,0.00 40.00,0.00 40.00,0.00", "m0 0c0 0 40 0 40 .00"},
        {"<path d=\"m 1.00,2.00 c 3.00,4.00\" />", "<path d=\"m1 2c3 4.00\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        QString text = QString::fromLatin1(c.in);
        SvgKuerzen(text);
        EXPECT_EQ(text, QString::fromLatin1(c.want));
    }
}
