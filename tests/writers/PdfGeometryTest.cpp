// Page boxes and base transforms of every page format and orientation.

#include "writers/pdf/PdfGeometry.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw::writers;

namespace {

struct FormatCase {
    const char* key;
    const char* orientation;
    const char* mediaBox;
    const char* base;
};

// Every key with the orientation the transfer mask sets, then the rules.
const FormatCase kCases[] = {
    {"A4_1SeiteH", "hoch", "/MediaBox[0 0 595.276 841.889]", "1 0 0 -1 22.6772 819.2126 cm "},
    {"A4_1SeiteQ", "quer", "/MediaBox[0 0 841.889 595.276]", "1 0 0 -1 22.6772 572.5984 cm "},
    {"A5_1SeiteH", "hoch", "/MediaBox[0 0 420.945 595.276]", "1 0 0 -1 22.6772 572.5984 cm "},
    {"A5_1SeiteQ", "quer", "/MediaBox[0 0 595.276 420.945]", "1 0 0 -1 22.6772 396.8504 cm "},
    {"A6_1SeiteH", "hoch", "/MediaBox[0 0 297.666 420.945]", "1 0 0 -1 10.000 410.945 cm "},
    {"A6_1SeiteQ", "quer", "/MediaBox[0 0 420.945 297.666]", "1 0 0 -1 10.000 287.666 cm "},
    {"A7_1SeiteH", "hoch", "/MediaBox[0 0 210.481 297.666]", "1 0 0 -1 08.000 291.666 cm "},
    {"A7_1SeiteQ", "quer", "/MediaBox[0 0 297.666 210.481]", "1 0 0 -1 08.000 202.481 cm "},
    {"tolino_shine3H", "hoch", "/MediaBox[0 0 240 324]", "1 0 0 -1 7 317 cm "},
    {"Halb_16zu9A4querH", "quer", "/MediaBox[0 0 420.945 473.563]", "1 0 0 -1 11.00 461.563 cm "},
    {"A4_16zu9H", "hoch", "/MediaBox[0 0 473.563 841.889]", "1 0 0 -1 12.00 819.2126 cm "},
    {"A4_16zu9Q", "quer", "/MediaBox[0 0 841.889 473.563]", "1 0 0 -1 22.6772 461.563 cm "},
    {"A5_16zu9H", "hoch", "/MediaBox[0 0 334.843 595.276]", "1 0 0 -1 12.00 572.5984 cm "},
    {"A5_16zu9Q", "quer", "/MediaBox[0 0 595.276 334.843]", "1 0 0 -1 22.6772 322.843 cm "},
    {"A6_16zu9H", "hoch", "/MediaBox[0 0 236.782 420.945]", "1 0 0 -1 05.50 415.4450 cm "},
    {"A6_16zu9Q", "quer", "/MediaBox[0 0 420.945 236.782]", "1 0 0 -1 09.50 231.2820 cm "},
    {"A7_16zu9H", "hoch", "/MediaBox[0 0 167.437 297.666]", "1 0 0 -1 04.40 289.2660 cm "},
    {"A7_16zu9Q", "quer", "/MediaBox[0 0 297.666 167.437]", "1 0 0 -1 07.80 164.6370 cm "},
    // The orientation against the key's letter: the orientation decides.
    {"A4_1SeiteH", "quer", "/MediaBox[0 0 841.889 595.276]", "1 0 0 -1 22.6772 572.5984 cm "},
    {"A6_16zu9Q", "hoch", "/MediaBox[0 0 236.782 420.945]", "1 0 0 -1 05.50 415.4450 cm "},
    // Neither "hoch" nor "quer": portrait.
    {"A5_1SeiteQ", "", "/MediaBox[0 0 420.945 595.276]", "1 0 0 -1 22.6772 572.5984 cm "},
    {"A7_16zu9Q", "schief", "/MediaBox[0 0 167.437 297.666]", "1 0 0 -1 04.40 289.2660 cm "},
    // The one-value families ignore the orientation.
    {"tolino_shine3H", "quer", "/MediaBox[0 0 240 324]", "1 0 0 -1 7 317 cm "},
    {"Halb_16zu9A4querH", "hoch", "/MediaBox[0 0 420.945 473.563]", "1 0 0 -1 11.00 461.563 cm "},
    {"mein_shine3_x", "hoch", "/MediaBox[0 0 240 324]", "1 0 0 -1 7 317 cm "},
    // Substring tests in order; case counts.
    {"xxA5_irgendwasQ", "quer", "/MediaBox[0 0 595.276 420.945]", "1 0 0 -1 22.6772 396.8504 cm "},
    {"a5_1seiteq", "quer", "/MediaBox[0 0 595.276 841.889]", "1 0 0 -1 22.6772 819.2126 cm "},
    // Unknown keys: A4 portrait.
    {"Letter", "quer", "/MediaBox[0 0 595.276 841.889]", "1 0 0 -1 22.6772 819.2126 cm "},
    {"", "hoch", "/MediaBox[0 0 595.276 841.889]", "1 0 0 -1 22.6772 819.2126 cm "},
};

} // namespace

TEST(PdfGeometry, EveryFormatRowOrientationAndFallback) {
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.orientation);
        const QString key = QString::fromLatin1(c.key);
        const QString orientation = QString::fromLatin1(c.orientation);
        QString page = QStringLiteral("<</Type/Page/Parent 4 0 R ");
        PDF_MediaBoxFestlegen(page, key, orientation);
        EXPECT_EQ(page, QStringLiteral("<</Type/Page/Parent 4 0 R ") + QString::fromLatin1(c.mediaBox) + QLatin1Char('\n'));
        QString content = QStringLiteral("earlier text is discarded");
        PDF_ContentFormatFestlegen(content, 1.0f, key, orientation);
        EXPECT_EQ(content, QString::fromLatin1(c.base) + QStringLiteral("0.751300 0 0 0.751300 0 0 cm"));
    }
}

TEST(PdfGeometry, ScaleTextOfEveryZoomFactor) {
    struct ZoomCase { float z; const char* scale; };
    const ZoomCase cases[] = {
        {1.0f, "0.751300"},           {float(1 / 1.6), "0.469562"}, {float(1 / 1.4), "0.536643"},
        {float(1 / 1.2), "0.626083"}, {float(1 / 0.666), "1.128078"}, {2.0f, "1.502600"},
        {float(1 / 0.333), "2.256156"},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.scale);
        QString content;
        PDF_ContentFormatFestlegen(content, c.z, QStringLiteral("A4_1SeiteH"), QStringLiteral("hoch"));
        const QString s = QString::fromLatin1(c.scale);
        EXPECT_EQ(content, QStringLiteral("1 0 0 -1 22.6772 819.2126 cm ") + s + QStringLiteral(" 0 0 ") + s +
                               QStringLiteral(" 0 0 cm"));
    }
}

// Run also under a German locale: the decimal separator stays ".".
TEST(PdfGeometryLocale, ScaleTextIgnoresTheLocale) {
    QString content;
    PDF_ContentFormatFestlegen(content, 2.0f, QStringLiteral("A5_1SeiteQ"), QStringLiteral("quer"));
    EXPECT_EQ(content, QStringLiteral("1 0 0 -1 22.6772 396.8504 cm 1.502600 0 0 1.502600 0 0 cm"));
}
