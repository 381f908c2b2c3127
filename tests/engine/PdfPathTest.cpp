/*
 * Pins down how outline text becomes PDF drawing operators. KurvenInPdfUmrechnen turns the groups
 * of a path into full two-decimal operators, PdfKuerzen shortens the numbers, and KurvenZuPDF adds
 * the prologue and stores the result in KurvePDF. The tests take the raw conversion and the
 * shortening separately, then the complete output through pdfOf, so a failure shows which stage
 * changed.
 */
#include "engine/PdfPath.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

using namespace qw;
using namespace qw::engine;

namespace {

// Drops the messages collected in its local sink, so tests that expect a report call KurvenZuPDF
// themselves.
QString pdfOf(const QString& kurve, quint8 bold = 0, float percent = 0) {
    EinWortType w;
    w.Kurve = kurve;
    w.WortFett = bold;
    MessageSink sink;
    KurvenZuPDF(w, percent, sink);
    return w.KurvePDF;
}

} // namespace

TEST(PdfPath, PrologueCarriesTheStrokeWidth) {
    EXPECT_EQ(pdfOf(QString()), QStringLiteral("1 J 1 j .8 w 1.0 g"));
    EXPECT_EQ(pdfOf(QString(), 1), QStringLiteral("1 J 1 j 1.26 w 1.0 g"));
    // The percentage is added to the width: about 0.8 * 1.5 gives 1.20, which the shortening turns
    // into 1.2.
    EXPECT_EQ(pdfOf(QString(), 0, 50), QStringLiteral("1 J 1 j 1.2 w 1.0 g"));
    EXPECT_EQ(pdfStrokeWidthText(false, 0), QStringLiteral("0.80"));
    EXPECT_EQ(pdfStrokeWidthText(true, 0), QStringLiteral("1.26"));
}

TEST(PdfPath, ConvertsOneGroup) {
    auto ops = KurvenInPdfUmrechnen(u"idr m 10.00,5.00 c 1.00,0.00 2.00,0.00 3.00,0.00");
    ASSERT_TRUE(ops.ok());
    // PDF counts y upwards, so y becomes 47.5 - y and 5.00 turns into 42.50. The three pairs are
    // offsets from the segment's start: 10 + 1, 10 + 2 and 10 + 3.
    EXPECT_EQ(ops.value(), QStringLiteral("1 0 0 RG 10.00 42.50 m\n11.00 42.50 12.00 42.50 13.00 42.50 c \nS\n"));
}

TEST(PdfPath, BreaksTheLineAfterEveryFourthSegment) {
    // Starting at y 47.5 puts the PDF path on y 0, and each segment moves x on by 1, so the end
    // points count the segments.
    QString group = QStringLiteral("m 0,47.5 c");
    for (int i = 0; i < 5; ++i) group += QStringLiteral(" 0,0 0,0 1,0");
    auto ops = KurvenInPdfUmrechnen(group);
    ASSERT_TRUE(ops.ok());
    const QStringList lines = ops->split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);  // m, four segments, one segment, S, (empty)
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("4.00 0.00 c")));
    EXPECT_EQ(lines[1].count(QStringLiteral(" c")), 4);
    // The fifth segment starts at x 4, where the fourth ended. The blank after "c" stays here, but
    // gives way to the line break after a fourth segment.
    EXPECT_EQ(lines[2], QStringLiteral("4.00 0.00 4.00 0.00 5.00 0.00 c "));
    EXPECT_EQ(lines[3], QStringLiteral("S"));
}

TEST(PdfPath, ColourOperatorsComeFromTheHead) {
    // An empty operator, as for "idXf ", means that the output begins directly with the move,
    // without any colour. An unknown or missing colour letter otherwise falls back to black.
    const struct {
        const char* head;
        const char* op;
    } cases[] = {
        {"", "0 0 0 RG "},          {"idr ", "1 0 0 RG "},       {"idg ", "0 1 0 RG "},
        {"idb ", "0 0 1 RG "},      {"idc ", "0 1 1 RG "},       {"idm ", "1 0 1 RG "},
        {"idy ", "1 1 0 RG "},      {"idn ", "0.8 0.267 0.0 RG "}, {"idu ", "0.6 0.6 0.6 RG "},
        {"idw ", "1 1 1 RG "},      {"idXX ", "140 255 210 RG "}, {"idXf ", ""},
        {"idf ", "0 0 0 RG "},      {"id ", "0 0 0 RG "},        {"idbf ", "0 0 1 RG "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        auto ops = KurvenInPdfUmrechnen(QString::fromUtf8(c.head) + QStringLiteral("m 1,2 c 0,0 0,0 1,1"));
        ASSERT_TRUE(ops.ok());
        EXPECT_TRUE(ops->startsWith(QString::fromUtf8(c.op) + QStringLiteral("1.00 45.50 m"))) << ops->toStdString();
    }
}

TEST(PdfPath, LeavesTheEnvelopeOut) {
    const QString path = QStringLiteral("m 1,2 c 0,0 0,0 1,1");
    EXPECT_EQ(pdfOf(QStringLiteral("idz m 0.00,38.00 l 6.00,0.00 z|") + path), pdfOf(path));
    // A "z|" at the very start is no envelope end: "z" is read as a group.
    EinWortType w;
    w.Kurve = QStringLiteral("z|") + path;
    MessageSink sink;
    KurvenZuPDF(w, 0, sink);
    EXPECT_EQ(sink.shown().size(), 1);
}

TEST(PdfPath, ShortensNumbers) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"-0.25 1 m", "-.25 1 m"},
        {"5 12.00 m", "5 12 m"},
        {"x 0.50 12.30 0.00 y", "x .5 12.3 0 y"},
        {"a,b 1.00,2", "a b 1 2"},
        {"0.50 3", "0.5 3"},  // at the start of a line only the steps without a leading blank apply
        {"\xe2\x82\xac 0.50 1.00,2", "\xe2\x82\xac .5 1 2"},  // beyond one byte per character
        {"\xc3\xa4 0.00 0.00 -0.10 ", "\xc3\xa4 0 0 -.1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        QString s = QString::fromUtf8(c.in);
        PdfKuerzen(s);
        EXPECT_EQ(s, QString::fromUtf8(c.out));
    }
}

// The steps one after another over the whole text, as the shortening is
// defined.
TEST(PdfPath, ShorteningEqualsTheStepsOneAfterAnother) {
    // The order matters. Rules with commas must run before "," becomes a blank. " .00 " must come
    // before ".00 ", which would otherwise swallow the number and leave two blanks. In " 0.00 0.00
    // " the first match uses up the shared blank, so the second number is left for ".00 ".
    static const char* const steps[][2] = {
        {"-0.", "-."},   {" .00,", " 0,"}, {",0.00 ", ",0 "}, {",.00", ",0"},  {".00,", ","},     {".10,", ".1,"},
        {".20,", ".2,"}, {".30,", ".3,"},  {".40,", ".4,"},   {".50,", ".5,"}, {".60,", ".6,"},   {".70,", ".7,"},
        {".80,", ".8,"}, {".90,", ".9,"},  {",", " "},        {" .00 ", " 0 "}, {" 0.00 ", " 0 "}, {".00 ", " "},
        {" 0.", " ."},   {".10 ", ".1 "},  {".20 ", ".2 "},   {".30 ", ".3 "}, {".40 ", ".4 "},   {".50 ", ".5 "},
        {".60 ", ".6 "}, {".70 ", ".7 "},  {".80 ", ".8 "},   {".90 ", ".9 "},
    };
    std::mt19937 rng(7);
    // Zeros, points and blanks occur more than once so that the patterns turn up often; the fixed
    // seed repeats the same texts on each run.
    const char alphabet[] = "-0.0, 01 .2\n590";
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int length = int(rng() % 40);
        for (int k = 0; k < length; ++k) text += QLatin1Char(alphabet[rng() % (sizeof alphabet - 1)]);
        if (i % 2) text = QStringLiteral("0 0 0 RG ") + text + QStringLiteral(" c\n");
        QString expected = text;
        for (const auto& step : steps) expected.replace(QLatin1String(step[0]), QLatin1String(step[1]));
        QString got = text;
        PdfKuerzen(got);
        ASSERT_EQ(got, expected) << text.toStdString();
    }
}

TEST(PdfPath, UnreadableGroupIsReportedAndLeftOut) {
    EinWortType w;
    w.Kurve = QStringLiteral("m 1,2 c 0,0 0,0 1,1|m x,2 c|m 3,4 c 0,0 0,0 1,1");
    MessageSink sink;
    KurvenZuPDF(w, 0, sink);
    ASSERT_EQ(sink.shown().size(), 1);
    EXPECT_TRUE(sink.shown()[0].startsWith(QStringLiteral("KurvenInPdfUmrechnen:\n")));
    // The groups on both sides of the unreadable one are still drawn.
    EXPECT_EQ(w.KurvePDF.count(QStringLiteral(" m\n")), 2);
}

TEST(LocalePdfPath, NumbersUseAPointWhateverTheLocale) {
    // Here 47.5 - 2.25 gives 45.25. The complete output also loses the line break that
    // KurvenInPdfUmrechnen leaves after "S".
    EXPECT_EQ(pdfOf(QStringLiteral("m 1.5,2.25 c 0,0 0,0 1,1")), QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 1.5 45.25 m\n1.5 45.25 1.5 45.25 2.5 44.25 c \nS"));
}
