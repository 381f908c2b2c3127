/*
 * Translates a page format key and an orientation into the PDF text for the paper size and for the
 * transform that opens a page's content. Both text functions take their row from pdfSeitenformat,
 * so the same key and orientation give a box and a transform that fit each other.
 */
#include "writers/pdf/PdfGeometry.h"

#include "common/Numbers.h"

namespace qw::writers {
namespace {

struct Family {
    const char* key;        // tested as a case-sensitive substring
    PdfSeitenformat hoch;   // portrait, also the value of the one-value families
    PdfSeitenformat quer;   // landscape; empty for the one-value families
};

// Stands above the table, which copies it, and also serves unknown keys. Its transform moves the
// origin to about 22.68 from the left and upper edges and turns y downwards: (0, 100) lands at
// height 719.2126.
const PdfSeitenformat kA4Hoch{QStringLiteral("/MediaBox[0 0 595.276 841.889]"), QStringLiteral("1 0 0 -1 22.6772 819.2126 cm ")};

// In the order of the tests: the first family whose key the format contains wins.
const Family kFamilies[] = {
    {"Halb_16zu9A4querH",
     {QStringLiteral("/MediaBox[0 0 420.945 473.563]"), QStringLiteral("1 0 0 -1 11.00 461.563 cm ")},
     {}},
    {"A4_16zu9",
     {QStringLiteral("/MediaBox[0 0 473.563 841.889]"), QStringLiteral("1 0 0 -1 12.00 819.2126 cm ")},
     {QStringLiteral("/MediaBox[0 0 841.889 473.563]"), QStringLiteral("1 0 0 -1 22.6772 461.563 cm ")}},
    {"A5_16zu9",
     {QStringLiteral("/MediaBox[0 0 334.843 595.276]"), QStringLiteral("1 0 0 -1 12.00 572.5984 cm ")},
     {QStringLiteral("/MediaBox[0 0 595.276 334.843]"), QStringLiteral("1 0 0 -1 22.6772 322.843 cm ")}},
    {"A6_16zu9",
     {QStringLiteral("/MediaBox[0 0 236.782 420.945]"), QStringLiteral("1 0 0 -1 05.50 415.4450 cm ")},
     {QStringLiteral("/MediaBox[0 0 420.945 236.782]"), QStringLiteral("1 0 0 -1 09.50 231.2820 cm ")}},
    {"A7_16zu9",
     {QStringLiteral("/MediaBox[0 0 167.437 297.666]"), QStringLiteral("1 0 0 -1 04.40 289.2660 cm ")},
     {QStringLiteral("/MediaBox[0 0 297.666 167.437]"), QStringLiteral("1 0 0 -1 07.80 164.6370 cm ")}},
    {"A4", kA4Hoch,
     {QStringLiteral("/MediaBox[0 0 841.889 595.276]"), QStringLiteral("1 0 0 -1 22.6772 572.5984 cm ")}},
    {"A5",
     {QStringLiteral("/MediaBox[0 0 420.945 595.276]"), QStringLiteral("1 0 0 -1 22.6772 572.5984 cm ")},
     {QStringLiteral("/MediaBox[0 0 595.276 420.945]"), QStringLiteral("1 0 0 -1 22.6772 396.8504 cm ")}},
    {"A6",
     {QStringLiteral("/MediaBox[0 0 297.666 420.945]"), QStringLiteral("1 0 0 -1 10.000 410.945 cm ")},
     {QStringLiteral("/MediaBox[0 0 420.945 297.666]"), QStringLiteral("1 0 0 -1 10.000 287.666 cm ")}},
    {"A7",
     {QStringLiteral("/MediaBox[0 0 210.481 297.666]"), QStringLiteral("1 0 0 -1 08.000 291.666 cm ")},
     {QStringLiteral("/MediaBox[0 0 297.666 210.481]"), QStringLiteral("1 0 0 -1 08.000 202.481 cm ")}},
    {"shine3",
     {QStringLiteral("/MediaBox[0 0 240 324]"), QStringLiteral("1 0 0 -1 7 317 cm ")},
     {}},
};

} // namespace

// Longer keys must stay ahead of those they contain: "A4_16zu9" also contains "A4", and so does
// "Halb_16zu9A4querH", which would otherwise get the full A4 sheet.
PdfSeitenformat pdfSeitenformat(const QString& pageFormat, const QString& pageOrientation) {
    for (const Family& f : kFamilies) {
        if (!pageFormat.contains(QLatin1String(f.key))) continue;
        // A family with one value ignores the orientation.
        if (f.quer.mediaBox.isEmpty()) return f.hoch;
        // "hoch" is tested first and wins if both words occur; a text with neither gives portrait
        // too.
        if (pageOrientation.contains(QLatin1String("hoch"))) return f.hoch;
        if (pageOrientation.contains(QLatin1String("quer"))) return f.quer;
        return f.hoch;
    }
    return kA4Hoch;
}

void PDF_MediaBoxFestlegen(QString& text, const QString& pageFormat, const QString& pageOrientation) {
    text += pdfSeitenformat(pageFormat, pageOrientation).mediaBox;
    text += QLatin1Char('\n');
}

// Replaces the text, whereas PDF_MediaBoxFestlegen appends to it.
void PDF_ContentFormatFestlegen(QString& text, float zoomFactor, const QString& pageFormat,
                                const QString& pageOrientation) {
    const float s = PdfScale * zoomFactor;
    const QString scale = num::fixed(double(s), 6, num::RoundMode::HalfAwayOn15Digits);
    // The later cm acts on the coordinates first, so the margins are not scaled. On A4 portrait
    // with a scale of 0.5, the point (100, 200) becomes (50, 100) and then lands at (72.6772,
    // 719.2126).
    text = pdfSeitenformat(pageFormat, pageOrientation).contentBase + scale + QStringLiteral(" 0 0 ") + scale +
           QStringLiteral(" 0 0 cm");
}

} // namespace qw::writers
