#include "writers/html/WordBoxes.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::writers;

namespace {

clsStenogrammWort word(float breite, int zoom, float links = 0, float rechts = 0, const char* ausrichtung = "L") {
    clsStenogrammWort w;
    w.Breite = breite;
    w.Zoom = zoom;
    w.MarginLinks = links;
    w.MarginRechts = rechts;
    w.Ausrichtung = QString::fromLatin1(ausrichtung);
    return w;
}

QString tail(const clsStenogrammWort& w, BoxVariant v, UnitMode mode, float* x = nullptr) {
    QString box;
    float offset = 0;
    appendBoxTail(w, v, mode, box, offset);
    if (x) *x = offset;
    return box;
}

const char* variantName(BoxVariant v) {
    return v == BoxVariant::Left ? "left" : v == BoxVariant::Right ? "right" : "centred";
}

} // namespace

TEST(WordBoxes, SizeClassAndHeightByZoom) {
    const QString empty = QStringLiteral("<div class=\"mi\"><svg class=\"mwt\" width=\"1\" height=\"80\"></svg></div>");
    const QString emptyEm = QStringLiteral("<div class=\"mi\"><svg class=\"mwt\" width=\"0.1em\" height=\"8em\" viewBox=\"0 0 1 80\"></svg></div>");
    struct Case { int zoom; const char* cls; const char* px; const char* em; };
    const Case cases[] = {
        {3, "mwt3", "240", "24"}, {2, "mwt2", "160", "16"}, {1, "mwt1", "120", "12"},
        {-1, "mwt_1", "67", "6.7"}, {-2, "mwt_2", "57", "5.7"}, {-3, "mwt_3", "50", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        QString px = empty;
        HTML_mwt_mit_ZoomAkt(px, c.zoom, UnitMode::Pixel);
        EXPECT_EQ(px, QStringLiteral("<div class=\"mi\"><svg class=\"%1\" width=\"1\" height=\"%2\"></svg></div>")
                          .arg(QLatin1String(c.cls), QLatin1String(c.px)));
        QString em = emptyEm;
        HTML_mwt_mit_ZoomAkt(em, c.zoom, UnitMode::Em);
        EXPECT_EQ(em, QStringLiteral("<div class=\"mi\"><svg class=\"%1\" width=\"0.1em\" height=\"%2em\" viewBox=\"0 0 1 80\"></svg></div>")
                          .arg(QLatin1String(c.cls), QLatin1String(c.em)));
        // Each mode rewrites its own heights only.
        QString pixelInEm = empty;
        HTML_mwt_mit_ZoomAkt(pixelInEm, c.zoom, UnitMode::Em);
        EXPECT_TRUE(pixelInEm.contains(QStringLiteral("height=\"80\"")));
    }
    for (int level : {0, 4, 9, -4, 100}) {
        SCOPED_TRACE(level);
        for (UnitMode mode : {UnitMode::Pixel, UnitMode::Em}) {
            QString t = empty + emptyEm;
            HTML_mwt_mit_ZoomAkt(t, level, mode);
            EXPECT_EQ(t, empty + emptyEm);
        }
    }
    // Every occurrence is rewritten.
    QString two = QStringLiteral("<svg class=\"mwt\" height=\"80\"><svg class=\"mwt\" height=\"80\">");
    HTML_mwt_mit_ZoomAkt(two, 2, UnitMode::Pixel);
    EXPECT_EQ(two, QStringLiteral("<svg class=\"mwt2\" height=\"160\"><svg class=\"mwt2\" height=\"160\">"));
}

TEST(WordBoxes, TopMarginSuffixByZoom) {
    struct Case { int zoom; const char* in; const char* out; };
    const Case cases[] = {
        {0, "<div class=\"li\"", "<div class=\"li0\""},
        {2, "<div class=\"mi\"", "<div class=\"mi2\""},
        {-1, "<div class=\"re\"", "<div class=\"re_1\""},
        {-3, "<div class=\"bl\"", "<div class=\"bl_3\""},
        {3, "\"li\" \"mi\" \"re\" \"bl\"", "\"li3\" \"mi3\" \"re3\" \"bl3\""},
        {9, "<div class=\"li\"", "<div class=\"li\""},
        {4, "<div class=\"li\"", "<div class=\"li\""},
        // A class that already carries a suffix is not matched again.
        {1, "<div class=\"li1\"", "<div class=\"li1\""},
        {1, "<div class=\"li\" style=\"x\"", "<div class=\"li1\" style=\"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        QString t = QString::fromLatin1(c.in);
        HTML_Rand_oben_korrigieren(t, c.zoom);
        EXPECT_EQ(t, QString::fromLatin1(c.out));
    }
}

TEST(WordBoxes, MarginClassesAndRules) {
    struct Case {
        BoxVariant variant; int zoom; float links; float rechts;
        const char* name; const char* pxRule; const char* emRule;
    };
    const Case cases[] = {
        {BoxVariant::Left, 0, 0, 0, "l0r0", ".l0r0{}", ".l0r0{}"},
        {BoxVariant::Centred, 0, 3, 2, "l0r0", ".l0r0{}", ".l0r0{}"},
        {BoxVariant::Left, 0, 0, -3.5f, "l0r_3_5", ".l0r_3_5{margin-right:-3.5px;}", ".l0r_3_5{margin-right:-0.3em;}"},
        {BoxVariant::Left, 1, 0, -2.4f, "l0r_3_6", ".l0r_3_6{margin-right:-3.6px;}", ".l0r_3_6{margin-right:-0.4em;}"},
        // A negative margin that prints as zero has no minus sign.
        {BoxVariant::Left, 0, 0, -0.04f, "l0r0_0", ".l0r0_0{margin-right:0.0px;}", ".l0r0_0{margin-right:0.0em;}"},
        // Each variant takes only its own sides.
        {BoxVariant::Left, 0, -2, -1, "l0r_1_0", ".l0r_1_0{margin-right:-1.0px;}", ".l0r_1_0{margin-right:-0.1em;}"},
        {BoxVariant::Right, 0, -2.5f, -1, "l_2_5r0", ".l_2_5r0{margin-left:-2.5px;}", ".l_2_5r0{margin-left:-0.3em;}"},
        {BoxVariant::Centred, 0, -2, -1, "l_2_0r_1_0", ".l_2_0r_1_0{margin-left:-2.0px;margin-right:-1.0px;}",
         ".l_2_0r_1_0{margin-left:-0.2em;margin-right:-0.1em;}"},
        {BoxVariant::Centred, 0, 2, -1, "l0r_1_0", ".l0r_1_0{margin-right:-1.0px;}", ".l0r_1_0{margin-right:-0.1em;}"},
        // Scaled by the zoom; halves round away from zero (-1.5 x 1.5 = -2.25).
        {BoxVariant::Right, 1, -1.5f, 0, "l_2_3r0", ".l_2_3r0{margin-left:-2.3px;}", ".l_2_3r0{margin-left:-0.2em;}"},
        {BoxVariant::Left, 3, 0, -1.2f, "l0r_3_6", ".l0r_3_6{margin-right:-3.6px;}", ".l0r_3_6{margin-right:-0.4em;}"},
        // -4 x 0.7125 in single precision lies just above -2.85.
        {BoxVariant::Left, -2, 0, -4, "l0r_2_8", ".l0r_2_8{margin-right:-2.8px;}", ".l0r_2_8{margin-right:-0.3em;}"},
        {BoxVariant::Left, 9, 0, -4, "l0r_4_0", ".l0r_4_0{margin-right:-4.0px;}", ".l0r_4_0{margin-right:-0.4em;}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(variantName(c.variant)) + " " + c.name);
        const auto w = word(10, c.zoom, c.links, c.rechts);
        const MarginClass px = marginClassOf(w, c.variant, UnitMode::Pixel);
        const MarginClass em = marginClassOf(w, c.variant, UnitMode::Em);
        EXPECT_EQ(px.name, QString::fromLatin1(c.name));
        EXPECT_EQ(em.name, px.name);
        EXPECT_EQ(px.rule, QString::fromLatin1(c.pxRule));
        EXPECT_EQ(em.rule, QString::fromLatin1(c.emRule));
    }
    // The named operations are the three variants.
    const auto w = word(10, 0, -2, -1);
    EXPECT_EQ(HTML_Margin_fuer_Linksbuendig_ermitteln(w, UnitMode::Pixel).name, QStringLiteral("l0r_1_0"));
    EXPECT_EQ(HTML_Margin_fuer_Rechtsbuendig_ermitteln(w, UnitMode::Pixel).name, QStringLiteral("l_2_0r0"));
    EXPECT_EQ(HTML_Margin_fuer_Mittig_ermitteln(w, UnitMode::Em).name, QStringLiteral("l_2_0r_1_0"));
}

TEST(WordBoxes, BoxGeometry) {
    struct Case {
        BoxVariant variant; int zoom; float breite; float links; float rechts;
        const char* px; const char* em; float x;
    };
    const Case cases[] = {
        // Level 0 without margins: no viewBox for the left and right variants in pixels.
        {BoxVariant::Left, 0, 12.3f, 0, 0, "13.30\" height=\"80\">", "1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">", 0},
        {BoxVariant::Right, 0, 12.3f, 0, 0, "13.30\" height=\"80\">", "1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">", 0},
        {BoxVariant::Centred, 0, 12.3f, 0, 0, "13.30\" height=\"80\" viewBox=\"0 0 13.30 80\">",
         "1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">", 0},
        // Level 1 with an overlap on the right: the box is not widened.
        {BoxVariant::Left, 1, 12.3f, 0, -2.4f, "19.95\" height=\"120\" viewBox=\"0 0 13.30 80\">",
         "2.00em\" height=\"12em\" viewBox=\"0 0 13.30 80\">", 0},
        // Extra room on the left moves the outline right.
        {BoxVariant::Right, 0, 10, 2.5f, 0, "13.50\" height=\"80\">", "1.35em\" height=\"8em\" viewBox=\"0 0 13.50 80\">", 2.5f},
        {BoxVariant::Right, 0, 10, -2.5f, 0, "11.00\" height=\"80\">", "1.10em\" height=\"8em\" viewBox=\"0 0 11.00 80\">", 0},
        {BoxVariant::Centred, 0, 10, 2, -1, "13.00\" height=\"80\" viewBox=\"0 0 13.00 80\">",
         "1.30em\" height=\"8em\" viewBox=\"0 0 13.00 80\">", 2},
        {BoxVariant::Centred, 2, 10, 2, 3, "32.00\" height=\"160\" viewBox=\"0 0 16.00 80\">",
         "3.20em\" height=\"16em\" viewBox=\"0 0 16.00 80\">", 2},
        // The left variant widens on the right only and never moves the outline.
        {BoxVariant::Left, 0, 10, 2, 3, "14.00\" height=\"80\">", "1.40em\" height=\"8em\" viewBox=\"0 0 14.00 80\">", 0},
        {BoxVariant::Right, 0, 10, 2, 3, "13.00\" height=\"80\">", "1.30em\" height=\"8em\" viewBox=\"0 0 13.00 80\">", 2},
        {BoxVariant::Left, -1, 20, 0, 0, "17.59\" height=\"67\" viewBox=\"0 0 21.00 80\">",
         "1.76em\" height=\"6.7em\" viewBox=\"0 0 21.00 80\">", 0},
        {BoxVariant::Centred, -2, 20, 0, 0, "14.96\" height=\"57\" viewBox=\"0 0 21.00 80\">",
         "1.50em\" height=\"5.7em\" viewBox=\"0 0 21.00 80\">", 0},
        {BoxVariant::Right, -3, 20, 0, 0, "13.13\" height=\"50\" viewBox=\"0 0 21.00 80\">",
         "1.31em\" height=\"5em\" viewBox=\"0 0 21.00 80\">", 0},
        {BoxVariant::Left, 3, 20, 0, 0, "63.00\" height=\"240\" viewBox=\"0 0 21.00 80\">",
         "6.30em\" height=\"24em\" viewBox=\"0 0 21.00 80\">", 0},
        // A level without a row counts as level 0.
        {BoxVariant::Left, 9, 12.3f, 0, 0, "13.30\" height=\"80\">", "1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">", 0},
        {BoxVariant::Centred, 7, 12.3f, 0, 0, "13.30\" height=\"80\" viewBox=\"0 0 13.30 80\">",
         "1.33em\" height=\"8em\" viewBox=\"0 0 13.30 80\">", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(variantName(c.variant)) + " zoom " + std::to_string(c.zoom) + " " + c.px);
        const auto w = word(c.breite, c.zoom, c.links, c.rechts);
        float x = -1;
        EXPECT_EQ(tail(w, c.variant, UnitMode::Pixel, &x), QString::fromLatin1(c.px));
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_EQ(tail(w, c.variant, UnitMode::Em, &x), QString::fromLatin1(c.em));
        EXPECT_FLOAT_EQ(x, c.x);
    }
}

TEST(WordBoxes, NamedOperationsAppendToTheBox) {
    const auto w = word(12.3f, 1, 0, -2.4f);
    QString box = QStringLiteral("<svg class=\"mwt1 l0r_3_6\" width=\"");
    float x = 0;
    HTML_Margin_fuer_Linksbuendig_zuordnen(w, box, UnitMode::Pixel, x);
    EXPECT_EQ(box, QStringLiteral("<svg class=\"mwt1 l0r_3_6\" width=\"19.95\" height=\"120\" viewBox=\"0 0 13.30 80\">"));
    const auto r = word(10, 0, 2.5f, 0);
    QString right;
    x = 0;
    HTML_Margin_fuer_Rechtsbuendig_zuordnen(r, right, UnitMode::Pixel, x);
    EXPECT_EQ(right, QStringLiteral("13.50\" height=\"80\">"));
    EXPECT_FLOAT_EQ(x, 2.5f);
    QString centred;
    x = 0;
    HTML_Margin_fuer_Mittig_zuordnen(r, centred, UnitMode::Em, x);
    EXPECT_EQ(centred, QStringLiteral("1.35em\" height=\"8em\" viewBox=\"0 0 13.50 80\">"));
}

TEST(WordBoxes, VariantAndLineClassByAlignment) {
    struct Case { const char* a; BoxVariant v; const char* line; };
    const Case cases[] = {
        {"L", BoxVariant::Left, "li"}, {"B", BoxVariant::Left, "li"},   {"R", BoxVariant::Right, "re"},
        {"r", BoxVariant::Right, "re"}, {"M", BoxVariant::Centred, "mi"}, {"m", BoxVariant::Centred, "mi"},
        {"X", BoxVariant::Left, "li"},  {"", BoxVariant::Left, "li"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(boxVariantOf(QString::fromLatin1(c.a)), c.v);
        EXPECT_EQ(lineClassOf(QString::fromLatin1(c.a)), QString::fromLatin1(c.line));
    }
}

TEST(WordBoxes, SingleFixedPrintingIgnoresTheLocale) {
    struct Case { double v; int decimals; const char* out; };
    const Case cases[] = {
        {2.25, 1, "2.3"},        {-2.25, 1, "-2.3"},     {-0.04, 1, "0.0"},       {-0.05, 1, "-0.1"},
        {double(-3.5f / 10.0f), 1, "-0.3"},             {13.3f, 2, "13.30"},     {0, 2, "0.00"},
        // Eight significant digits, further places written as zeros.
        {123456789.0, 1, "123456790.0"},                {1234567.891, 2, "1234567.90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(singleFixed(c.v, c.decimals), QString::fromLatin1(c.out));
    }
}

TEST(WordBoxes, MarginRulesKeepTheFirstRuleAndSplitIntoPieces) {
    MarginRules rules;
    rules.add({QStringLiteral("l0r0"), QStringLiteral(".l0r0{}")});
    rules.add({QStringLiteral("l0r0"), QStringLiteral(".l0r0{changed}")});
    EXPECT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.pieces(), QStringList{QStringLiteral(".l0r0{}")});

    struct Case { int rules; std::vector<int> pieces; };
    const Case cases[] = {{0, {0}}, {52, {52, 0}}, {53, {52, 1}}, {103, {52, 51, 0}}, {120, {52, 51, 17}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules);
        MarginRules r;
        for (int i = 0; i < c.rules; ++i) r.add({QString::number(i), QStringLiteral("{}")});
        const QStringList pieces = r.pieces();
        ASSERT_EQ(pieces.size(), qsizetype(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(pieces[qsizetype(i)].count(QStringLiteral("{}")), c.pieces[i]);
    }
}
