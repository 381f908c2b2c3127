/*
 * Checks the in-place shortening of SVG path data in two ways: with fixed examples, and by
 * comparing it with stepByStep, a plain chain of text replacements that serves as the reference.
 * Both have to agree on any input, odd mixes included, so a changed replacement step has to be
 * changed in the reference too.
 */
#include "writers/svg/SvgKuerzen.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using qw::writers::SvgKuerzen;

// Zeros are dropped only in front of a comma or a blank, so a number at the end of the text keeps
// them: "5.50" stays. "c 0.50" becomes "c0.5" with its leading zero, because the blank is gone
// before the last step looks for " 0.".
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

// The steps one after the other on the whole text, as the rule states them.
QString stepByStep(QString text) {
    // The order matters. The trimming steps look for commas, so "," may turn into a blank only
    // after them. The step for " 0." comes last, so it also catches numbers that followed a comma:
    // "1.00,0.50 " goes through "1,0.50 " and "1 0.50 " to "1 .50 ".
    static const char* const steps[][2] = {
        {"-0.", "-."},   {" .00,", " 0,"}, {",0.00 ", ",0 "}, {".10,", ".1,"}, {".20,", ".2,"}, {".30,", ".3,"},
        {".40,", ".4,"}, {".50,", ".5,"},  {".60,", ".6,"},   {".70,", ".7,"}, {".80,", ".8,"}, {".90,", ".9,"},
        {",.00", ",0"},  {"0.00,", "0,"},  {"1.00,", "1,"},   {"2.00,", "2,"}, {"3.00,", "3,"}, {"4.00,", "4,"},
        {"5.00,", "5,"}, {"6.00,", "6,"},  {"7.00,", "7,"},   {"8.00,", "8,"}, {"9.00,", "9,"}, {"0.00 ", "0 "},
        {"1.00 ", "1 "}, {"2.00 ", "2 "},  {"3.00 ", "3 "},   {"4.00 ", "4 "}, {"5.00 ", "5 "}, {"6.00 ", "6 "},
        {"7.00 ", "7 "}, {"8.00 ", "8 "},  {"9.00 ", "9 "},   {"m ", "m"},     {"c ", "c"},     {" c", "c"},
        {",", " "},      {" 0.", " ."},
    };
    for (const auto& s : steps) text.replace(QLatin1String(s[0]), QLatin1String(s[1]));
    return text;
}

TEST(SvgKuerzen, GivesWhatTheStepsOneAfterTheOtherGive) {
    // Texts of the signs the steps look for, in every mix, and path data.
    QRandomGenerator random(102);
    // Zeros, dots, commas, blanks and minus signs are listed several times to make them come up
    // more often.
    const QString alphabet = QStringLiteral("0123456789000...,,,   --mcz|x");
    const QStringList pieces{QStringLiteral("0.00"), QStringLiteral(".00,"), QStringLiteral(".00 "), QStringLiteral(",0.00 "),
                             QStringLiteral(" c "), QStringLiteral("m "), QStringLiteral("-0."), QStringLiteral(" 0."),
                             QStringLiteral("5.00.00,"), QStringLiteral("7.00.00 "), QStringLiteral(".10,"), QStringLiteral(",.00")};
    for (int i = 0; i < 300000; ++i) {
        QString text;
        // The upper bound is exclusive, so a text is put together from 0 to 23 parts and the empty
        // text occurs too.
        const int n = random.bounded(0, 24);
        for (int k = 0; k < n; ++k) {
            if (random.bounded(4) == 0)
                text += pieces[random.bounded(int(pieces.size()))];
            else
                text += alphabet[random.bounded(int(alphabet.size()))];
        }
        QString fast = text;
        SvgKuerzen(fast);
        ASSERT_EQ(fast, stepByStep(text)) << text.toStdString();
    }
    // One long path adds what the short texts lack: many matches in a row. Its y values have
    // tenths only, such as .30 or .00, so the trimming steps have much to do.
    QString path = QStringLiteral("m ");
    for (int k = 0; k < 400; ++k)
        path += QStringLiteral("%1.%2,%3.%4 c ").arg(random.bounded(-60, 60)).arg(random.bounded(0, 100), 2, 10, QLatin1Char('0'))
                    .arg(random.bounded(-60, 60)).arg(random.bounded(0, 10) * 10, 2, 10, QLatin1Char('0'));
    QString fast = path;
    SvgKuerzen(fast);
    EXPECT_EQ(fast, stepByStep(path));
}
