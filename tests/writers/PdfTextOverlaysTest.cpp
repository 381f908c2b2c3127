// The plain word over (invisible) or under (visible) an outline's drawing.

#include "writers/common/BasicTextCleaner.h"
#include "writers/pdf/PdfTextOverlays.h"

#include "WriterHarness.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qw;
using namespace qw::writers;

namespace {

const TextCleaner kClean = [](const QString& t, int mode) { return basicTextBereinigen(t, mode); };

QString invisible(const QString& key, float width, float keywordWidth) {
    QString t = key;
    PDF_Hintergrundtext_zumischen(t, width, keywordWidth, kClean);
    return t;
}

QString visible(const QString& key, float width, float keywordWidth) {
    QString t = key;
    PDF_Paralleltext_zum_Stenogramm_zumischen(t, width, keywordWidth, kClean);
    return t;
}

// The text a text object stands for, as a UTF-16 text string in hex.
QString actual(const QString& text) {
    QString hex = QStringLiteral("FEFF");
    for (const QChar c : text) hex += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
    return hex;
}

// The overlays, their text object marked with the text it stands for: the
// word (unescaped) and a blank unless given.
QString invisibleText(const QString& scale, const QString& word, const QString& standsFor) {
    return QStringLiteral("q ") + scale + QStringLiteral(" 0 0 0.9 0 0 cm /Span <</ActualText <") + actual(standsFor) +
           QStringLiteral(">>> BDC BT /Font1 8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td (") + word +
           QStringLiteral(" ) Tj ET EMC Q\n");
}
QString invisibleText(const QString& scale, const QString& word) { return invisibleText(scale, word, word + QLatin1Char(' ')); }

QString visibleText(const QString& offset, const QString& word, const QString& standsFor) {
    return QStringLiteral("q 1 0 0 1 0 0 cm /Span <</ActualText <") + actual(standsFor) +
           QStringLiteral(">>> BDC BT /Font1 8 Tf 0.45 g ") + offset + QStringLiteral(" -9.5 Td (") + word +
           QStringLiteral(" ) Tj ET EMC Q\n");
}
QString visibleText(const QString& offset, const QString& word) { return visibleText(offset, word, word + QLatin1Char(' ')); }

} // namespace

TEST(PdfTextOverlays, ScaleAndOffsetOfTheWord) {
    struct Case { float width, keywordWidth; const char* scale; const char* offset; };
    const Case cases[] = {
        {30, 24, "1.2500", "3.0000"},
        {21, 24, "0.8750", "-1.5000"},   // the word is wider than its outline
        {24, 24, "1.0000", "0.0000"},
        {10, 3, "3.3333", "3.5000"},
        {11.5f, 24.9f, "0.4618", "-6.7000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(invisible(QStringLiteral("Haus_##p0_##1"), c.width, c.keywordWidth),
                  invisibleText(QString::fromLatin1(c.scale), QStringLiteral("Haus")));
        EXPECT_EQ(visible(QStringLiteral("Haus_##p1_##1"), c.width, c.keywordWidth),
                  visibleText(QString::fromLatin1(c.offset), QStringLiteral("Haus")));
    }
}

TEST(PdfTextOverlays, DisplayTextOfTheKey) {
    struct Case { const char* key; const char* shown; };
    const Case cases[] = {
        {"Haus_##p0_##1", "Haus"},
        {"gro\u00dfes_Haus_##p0_##1", "gro\u00dfes Haus"},        // "_" stands for a blank
        {"\u00ff_##p0_##1", ""},                                 // a part without text
        {"a\\b(c)d_##p0_##1", "a\\\\b\\(c\\)d"},                // escaped, in that order
        {"\u00afja\u00af_##p0_##1", "\"ja\""},                  // the stored quote shows as '"'
        {"\u00d0x\u00f0\u00d5y\u00f5_##p0_##1", "[x]{y}"},     // substitutes of brackets and braces
        {"Tei\u00acler_##p0_##1", "Teiler"},                    // the split mark is dropped
        {"<&>*%_##p0_##1", "<&>*%"},                            // nothing else is escaped
        {"ohne Marke", "ohne Marke"},                           // a key without "_##" is all word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(pdfAnzeigetext(QString::fromUtf8(c.key), kClean), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(invisible(QStringLiteral("\u00ff_##p0_##1"), 5, 2.22f), invisibleText(QStringLiteral("2.2523"), QString()));
    EXPECT_EQ(visible(QStringLiteral("\u00ff_##p1_##1"), 5, 2), visibleText(QStringLiteral("1.5000"), QString()));
    // Escaped where it is shown, as written where it is stood for.
    EXPECT_EQ(invisible(QStringLiteral("a(b)_##p0_##1"), 30, 24),
              invisibleText(QStringLiteral("1.2500"), QStringLiteral("a\\(b\\)"), QStringLiteral("a(b) ")));
}

TEST(PdfTextOverlays, WithoutKeywordWidthTheOverlayIsLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float widths[][2] = {{30, 0}, {30, -1}, {30, nan}, {nan, 24}, {inf, 24}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w[1]);
        EXPECT_EQ(invisible(QStringLiteral("Haus_##p0_##1"), w[0], w[1]), QString());
        EXPECT_EQ(visible(QStringLiteral("Haus_##p1_##1"), w[0], w[1]), QString());
    }
}

// A word the font's code page cannot hold is drawn as "?" and stands for
// itself as written; so does every other word, a "?" included.
TEST(PdfTextOverlays, WordsOutsideTheCodePageStandForThemselves) {
    EXPECT_EQ(invisible(QStringLiteral("Ωμέγα_##p0_##1"), 30, 24),
              QStringLiteral("q 1.2500 0 0 0.9 0 0 cm /Span <</ActualText <FEFF03A903BC03AD03B303B10020>>> BDC BT /Font1 8 "
                             "Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td (Ωμέγα ) Tj ET EMC Q\n"));
    EXPECT_EQ(visible(QStringLiteral("x\U0001F600_##p1_##1"), 30, 24),
              QStringLiteral("q 1 0 0 1 0 0 cm /Span <</ActualText <FEFF0078D83DDE000020>>> BDC BT /Font1 8 Tf 0.45 g "
                             "3.0000 -9.5 Td (x\U0001F600 ) Tj ET EMC Q\n"));
    EXPECT_EQ(invisible(QStringLiteral("Grüße?_##p0_##1"), 30, 24),
              invisibleText(QStringLiteral("1.2500"), QStringLiteral("Grüße?")));
}

// A word split at the line end: its first half stands for the whole word,
// its second half for nothing, in both overlays; a key that only looks like
// a half stands for its word.
TEST(PdfTextOverlays, ASplitWordStandsWholeAtItsFirstHalf) {
    struct Case { const char* key; const char* standsFor; };
    const Case cases[] = {
        {"Haustür_##v0_0_##p0_##c0_##f0_##0_W2", "Haustür "},
        {"Haustür_##v0_0_##p0_##c0_##f0_##1_R12", ""},
        {"Haustür_##v0_0_##p0_##c0_##f0_##0", "Haustür "},
        {"Haus_W2_##v0_0_##p0_##c0_##f0_##0", "Haus W2 "},  // "_W2" in the word itself
        {"Haustür_##v0_0_##p0_##c0_##f0_W2", "Haustür "},   // no line number before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        const QString word = pdfAnzeigetext(key, kClean);
        EXPECT_EQ(invisible(key, 30, 24), invisibleText(QStringLiteral("1.2500"), word, QString::fromUtf8(c.standsFor)));
        QString p1 = key;
        p1.replace(QStringLiteral("_##p0"), QStringLiteral("_##p1"));
        EXPECT_EQ(visible(p1, 30, 24), visibleText(QStringLiteral("3.0000"), word, QString::fromUtf8(c.standsFor)));
    }
}

TEST(PdfTextOverlays, DrawingStartsWithTheOverlayTheKeyAsksFor) {
    const QString path = QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 1 0 m\n5 20 11 20 15 0 c \nS");
    EXPECT_EQ(kurvePdfMitText(QStringLiteral("Haus_##p0_##1"), path, 30, 24, kClean),
              invisibleText(QStringLiteral("1.2500"), QStringLiteral("Haus")) + path);
    EXPECT_EQ(kurvePdfMitText(QStringLiteral("Haus_##p1_##1"), path, 30, 24, kClean),
              visibleText(QStringLiteral("3.0000"), QStringLiteral("Haus")) + path);
    // No marker, no overlay: the key itself never reaches the stream.
    EXPECT_EQ(kurvePdfMitText(QStringLiteral("Haus"), path, 30, 24, kClean), path);
    EXPECT_EQ(kurvePdfMitText(QStringLiteral("Haus_##p0_##1"), path, 30, 0, kClean), path);
}

TEST(PdfTextOverlays, RowsOfARecordGetTheirOverlayAndWidth) {
    test::WriterHarness h;
    h.outline(QStringLiteral("Haus_##p0_##1"), 30);
    h.outline(QStringLiteral("Rad_##p1_##1"), 12.5f);
    h.doc.stenoListe[0].BreiteW = 24;
    h.doc.stenoListe[0].KurvePDF = QStringLiteral("P1");
    h.doc.stenoListe[1].BreiteW = 10;
    h.doc.stenoListe[1].Breite = 7;
    h.doc.stenoListe[1].KurvePDF = QStringLiteral("P2");
    pdfTextlagenZumischen(h.doc);
    EXPECT_EQ(h.doc.stenoListe[0].Breite, 31);
    EXPECT_EQ(h.doc.stenoListe[1].Breite, 7);
    EXPECT_EQ(h.doc.stenoListe[0].KurvePDF, invisibleText(QStringLiteral("1.2500"), QStringLiteral("Haus")) + QStringLiteral("P1"));
    EXPECT_EQ(h.doc.outline(QStringLiteral("Rad_##p1_##1"))->KurvePDF,
              visibleText(QStringLiteral("1.2500"), QStringLiteral("Rad")) + QStringLiteral("P2"));
}
