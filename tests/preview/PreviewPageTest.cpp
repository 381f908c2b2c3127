// The preview pages' structure: zoom frame, centring, guide lines, raster,
// cloud, stroke groups and the kerning and boundary marks.

#include "PreviewKit.h"

#include "common/Numbers.h"
#include "preview/PreviewPage.h"
#include "writers/svg/SvgKuerzen.h"

#include <QRegularExpression>

using namespace qw;
using namespace qw::test;
using namespace qw::preview;

namespace {

PreviewPages pagesFor(const EinWortType& outline, const PreviewOptions& o, float zoom0 = 0, float width = 0,
                      PreviewTemplate row = fixtureTemplate()) {
    PreviewPageInput in;
    in.options = o;
    in.Zoom0Calibration = zoom0;
    in.previewAreaWidth = width;
    in.programVersion = QStringLiteral("2026-12-27");
    return buildPreviewPages(outline, row, in);
}

QString attribute(const QStringList& lines, const QString& name) {
    const QRegularExpression re(QStringLiteral("^") + name + QStringLiteral("=\"([^\"]*)\""));
    for (const QString& l : lines) {
        const auto m = re.match(l);
        if (m.hasMatch()) return m.captured(1);
    }
    return {};
}

QStringList usesOf(const QStringList& lines, const QString& ref) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("<use ")) && l.contains(QStringLiteral("xlink:href=\"") + ref + QLatin1Char('"')))
            out << l;
    return out;
}

// x and y of a use element.
std::pair<QString, QString> position(const QString& use) {
    static const QRegularExpression re(QStringLiteral("^<use x=\"([^\"]*)\" y=\"([^\"]*)\" xlink:href=\"[^\"]*\" />$"));
    const auto m = re.match(use);
    EXPECT_TRUE(m.hasMatch()) << use.toStdString();
    return {m.captured(1), m.captured(2)};
}

} // namespace

TEST(PreviewPage, ZoomLevelsSetSizeAndViewBox) {
    const struct {
        int level;
        const char* width;
        const char* height;
        const char* viewBox;
    } cases[] = {
        {3, "1200", "360", "0 0 425 120"},        {2, "800", "240", "0 0 425 120"},
        {1, "600", "180", "0 0 425 120"},         {0, "400", "120", "0 0 425 120"},
        {-1, "400", "120", "0 -26 637.5 180"},    {-2, "400", "120", "0 -50 850 240"},
        {-3, "400", "120", "0 -75 1062.50 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        PreviewOptions o;
        o.WortZoomStufe = c.level;
        const PreviewPages p = pagesFor(fixtureOutline(), o);
        for (const QStringList* page : {&p.DateiPuffer, &p.DateiPuffer_DARK}) {
            EXPECT_EQ(attribute(*page, QStringLiteral("width")), QString::fromLatin1(c.width));
            EXPECT_EQ(attribute(*page, QStringLiteral("height")), QString::fromLatin1(c.height));
            EXPECT_TRUE(page->contains(QStringLiteral("viewBox=\"") + QString::fromLatin1(c.viewBox) +
                                       QStringLiteral("\" >")));
        }
    }
}

TEST(PreviewPage, ZoomProductsRoundHalvesAwayFromZero) {
    PreviewTemplate row = fixtureTemplate();
    row.Breite = 100.005f;  // x 1.5 = 150.0075, stored as float
    row.BoxBreite = 0.25f;  // x 2.5 = 0.625 -> 0.63 (fixed at level -3)
    row.BoxHoehe = 0.3f;
    PreviewOptions o;
    o.WortZoomStufe = 1;
    EXPECT_EQ(attribute(pagesFor(fixtureOutline(), o, 0, 0, row).DateiPuffer, QStringLiteral("width")),
              num::general(double(150.01f), 15));
    o.WortZoomStufe = -3;
    EXPECT_TRUE(pagesFor(fixtureOutline(), o, 0, 0, row)
                    .DateiPuffer.contains(QStringLiteral("viewBox=\"0 -75 0.63 ") + num::general(double(0.75f), 15) +
                                          QStringLiteral("\" >")));
}

TEST(PreviewPage, OutlineIsCentredInTheFittedReferenceWidth) {
    const struct {
        const char* name;
        int level;
        float zoom0;
        float width;
        float breite;
        const char* x;        // of the outline's use element
        const char* lineEnd;  // length of the guide-line symbols
    } cases[] = {
        {"zoom 0", 0, 0, 0, 12.5f, "206.25", "423"},                        // 425/2 - 6.25
        {"zoom 2 uncalibrated: a quarter", 2, 0, 0, 12.5f, "100.00", "423"},  // 425*0.5/2 - 6.25
        {"zoom -3 widened", -3, 0, 0, 12.5f, "525.00", "1060.5"},            // 1062.5/2 - 6.25
        {"calibrated, area wide enough", 1, 400, 600, 12.5f, "206.25", "423"},
        {"calibrated, narrow area", 1, 400, 300, 12.5f, "100.00", "423"},  // 425*300/600/2 - 6.25
        {"wider than the reference width", 0, 0, 0, 500, "1.00", "423"},
        {"a half is rounded away from zero", 0, 0, 0, 12.75f, "206.13", "423"},  // 212.5 - 6.375
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EinWortType w = fixtureOutline();
        w.Breite = c.breite;
        PreviewOptions o;
        o.WortZoomStufe = c.level;
        o.HilfslinienZeigen = true;
        const PreviewPages p = pagesFor(w, o, c.zoom0, c.width);
        const QStringList outline = usesOf(p.DateiPuffer, QStringLiteral("#id1"));
        ASSERT_EQ(outline.size(), 1);
        EXPECT_EQ(position(outline[0]), std::make_pair(QString::fromLatin1(c.x), QStringLiteral("25.00")));
        EXPECT_TRUE(p.DateiPuffer.contains(QStringLiteral("<symbol id=\"Lg\" ><path d=\"m 0,0 ") +
                                           QString::fromLatin1(c.lineEnd) + QStringLiteral(",0\" style=\"") +
                                           fixtureTemplate().Stil_Linie_gestrichelt + QStringLiteral("\" /></symbol>")));
    }
}

TEST(PreviewPage, RasterHas89LinesAroundTheCentre) {
    PreviewOptions o;
    o.RasterZeigen = true;
    const PreviewPages p = pagesFor(fixtureOutline(), o);
    for (const QStringList* page : {&p.DateiPuffer, &p.DateiPuffer_DARK}) {
        const QStringList raster = usesOf(*page, QStringLiteral("#Ls"));
        ASSERT_EQ(raster.size(), 89);
        EXPECT_EQ(position(raster[0]), std::make_pair(QStringLiteral("212.5"), QStringLiteral("22.5")));
        EXPECT_EQ(position(raster[1]).first, QStringLiteral("222.5"));
        EXPECT_EQ(position(raster[2]).first, QStringLiteral("202.5"));
        EXPECT_EQ(position(raster[88]).first, QStringLiteral("-227.5"));
    }
    EXPECT_EQ(countContaining(p.DateiPuffer, QStringLiteral("stroke:#EEEEEE;")), 1);
    EXPECT_EQ(countContaining(p.DateiPuffer_DARK, QStringLiteral("stroke:#606060;")), 1);
    EXPECT_EQ(countContaining(p.DateiPuffer_DARK, QStringLiteral("stroke:#EEEEEE;")), 0);
    o.RasterZeigen = false;
    EXPECT_TRUE(usesOf(pagesFor(fixtureOutline(), o).DateiPuffer, QStringLiteral("#Ls")).isEmpty());
}

TEST(PreviewPage, HelpLinesAndBaseLine) {
    const struct {
        bool help, base;
        QStringList dashedY, solidY;
    } cases[] = {
        {false, true, {}, {QStringLiteral("72.5")}},
        {true, true, {QStringLiteral("53.5"), QStringLiteral("63"), QStringLiteral("82")}, {QStringLiteral("72.5")}},
        {true, false, {QStringLiteral("53.5"), QStringLiteral("63"), QStringLiteral("82"), QStringLiteral("72.5")}, {}},
        {false, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "help " << c.help << " base " << c.base);
        PreviewOptions o;
        o.HilfslinienZeigen = c.help;
        o.GrundlinienZeigen = c.base;
        const PreviewPages p = pagesFor(fixtureOutline(), o);
        QStringList dashed, solid;
        for (const QString& u : usesOf(p.DateiPuffer, QStringLiteral("#Lg"))) {
            EXPECT_EQ(position(u).first, QStringLiteral("1"));
            dashed << position(u).second;
        }
        for (const QString& u : usesOf(p.DateiPuffer, QStringLiteral("#Ld"))) solid << position(u).second;
        EXPECT_EQ(dashed, c.dashedY);
        EXPECT_EQ(solid, c.solidY);
    }
}

TEST(PreviewPage, ThemesDifferOnlyWhereThePageAsks) {
    PreviewOptions o;
    o.KerningZeigen = o.RasterZeigen = o.WolkeZeigen = true;
    const PreviewPages p = pagesFor(fixtureOutline(), o);
    ASSERT_EQ(p.DateiPuffer.size(), p.DateiPuffer_DARK.size());
    QStringList differences;
    for (qsizetype i = 0; i < p.DateiPuffer.size(); ++i) {
        if (p.DateiPuffer[i] == p.DateiPuffer_DARK[i]) continue;
        QString light = p.DateiPuffer[i], dark = p.DateiPuffer_DARK[i];
        light.replace(QStringLiteral("background-color:none;"), QStringLiteral("background-color:#4d4d4d;"))
            .replace(QStringLiteral("path{fill:none;stroke:#000000;"), QStringLiteral("path{fill:none;stroke:#dedede;"))
            .replace(QStringLiteral("stroke:#EEEEEE;"), QStringLiteral("stroke:#606060;"))
            .replace(QStringLiteral("fill-opacity:0.1;"), QStringLiteral("fill-opacity:0.2;"))
            .replace(QStringLiteral("fill:#00ff00;stroke:#00ff00;"), QStringLiteral("fill:#00aa00;stroke:#00aa00;"));
        EXPECT_EQ(light, dark) << "line " << i;
        differences << p.DateiPuffer[i].left(12);
    }
    // Prolog, styles, raster symbol, cloud and the 34 kerning marks.
    EXPECT_EQ(differences.size(), 4 + 34);
    EXPECT_TRUE(p.DateiPuffer[0].contains(QStringLiteral("[2026-12-27]")));  // "###ver###" in any case
    EXPECT_TRUE(p.DateiPuffer_DARK[0].contains(QStringLiteral("background-color:#4d4d4d;")));
    EXPECT_EQ(countContaining(p.DateiPuffer, QStringLiteral("font-size:8pt;")), 1);
}

TEST(PreviewPage, KerningMarksAndBoundaryDots) {
    PreviewOptions o;
    o.KerningZeigen = true;
    const EinWortType w = fixtureOutline();
    const PreviewPages p = pagesFor(w, o);
    const qsizetype use = p.DateiPuffer.indexOf(QStringLiteral("<use x=\"206.25\" y=\"25.00\" xlink:href=\"#id1\" />"));
    ASSERT_GE(use, 0);
    for (const auto& [page, green] : {std::pair{&p.DateiPuffer, QStringLiteral("#00ff00")},
                                      std::pair{&p.DateiPuffer_DARK, QStringLiteral("#00aa00")}}) {
        SCOPED_TRACE(green.toStdString());
        const QStringList marks = page->mid(use + 1, 136);
        ASSERT_EQ(page->size(), use + 1 + 136 + 4);  // then </svg>, </div>, </body>, </html>
        EXPECT_EQ(page->at(use + 1 + 136), QStringLiteral("</svg>"));
        for (int i = 0; i < 136; i += 2) {
            const bool kerning = i < 68;
            SCOPED_TRACE(i);
            EXPECT_TRUE(marks[i].startsWith(QStringLiteral("<path style=\"color:#000000;")));
            EXPECT_TRUE(marks[i].contains(QStringLiteral("fill:") + (kerning ? green : QStringLiteral("#ff0000")) +
                                          QStringLiteral(";stroke:") + (kerning ? green : QStringLiteral("#ff0000"))));
            EXPECT_TRUE(marks[i + 1].startsWith(QStringLiteral("d=\"m ")) && marks[i + 1].endsWith(QStringLiteral("\" />")));
        }
        EXPECT_EQ(countContaining(*page, green), 34);
        EXPECT_EQ(countContaining(*page, QStringLiteral("fill:#ff0000;stroke:#ff0000;")), 34);
        // Step 10 comes first at y 72.5 - 47.5, then step 3 (index 7) with its margins.
        EXPECT_EQ(marks[1], QStringLiteral("d=\"m 206.25,25.00 h 0.00\" />"));
        EXPECT_EQ(marks[3], QStringLiteral("d=\"m 218.75,25.00 h 0.00\" />"));
        EXPECT_EQ(marks[4 * 7 + 1], QStringLiteral("d=\"m 206.25,58.25 h 4.25\" />"));
        EXPECT_EQ(marks[4 * 7 + 3], QStringLiteral("d=\"m 211.75,58.25 h 7.00\" />"));
        // Step -6 last, at y 72.5 + 28.5.
        EXPECT_EQ(marks[67], QStringLiteral("d=\"m 218.75,101.00 h 0.00\" />"));
        // Boundary dots: left at x + RA, right at x + Breite + RE, length 0.
        const double x = 206.25;
        for (int k = 0; k < 17; ++k) {
            const int n = 10 - k;
            const QString y = num::fixed(72.5 - 4.75 * n, 2, num::RoundMode::HalfAwayOn15Digits);
            EXPECT_EQ(marks[68 + 4 * k + 1], QStringLiteral("d=\"m ") + num::fixed(x + double(margins::RA(w, n)), 2, num::RoundMode::HalfAwayOn15Digits) +
                                                 QLatin1Char(',') + y + QStringLiteral(" h 0.00\" />"));
            EXPECT_EQ(marks[68 + 4 * k + 3], QStringLiteral("d=\"m ") +
                                                 num::fixed(x + 12.5 + double(margins::RE(w, n)), 2, num::RoundMode::HalfAwayOn15Digits) + QLatin1Char(',') +
                                                 y + QStringLiteral(" h 0.00\" />"));
        }
    }
    o.KerningZeigen = false;
    EXPECT_EQ(countContaining(pagesFor(w, o).DateiPuffer, QStringLiteral("fill:#ff0000;stroke:#ff0000;")), 0);
    EXPECT_EQ(countContaining(pagesFor(w, o).DateiPuffer, QStringLiteral("fill:#00ff00;stroke:#00ff00;")), 0);
}

TEST(PreviewPage, EmptyOutlineGivesDotsAtTheEdgeAndNoCloud) {
    PreviewOptions o;
    o.KerningZeigen = o.WolkeZeigen = true;
    const PreviewPages p = pagesFor(EinWortType{}, o);
    EXPECT_EQ(countContaining(p.DateiPuffer, QStringLiteral("fill-opacity")), 0);
    EXPECT_TRUE(p.DateiPuffer.contains(QStringLiteral("<path d=\"\" />")));
    // Reference width 425: x = 212.5; every green mark is a dot there.
    EXPECT_EQ(countContaining(p.DateiPuffer, QStringLiteral("d=\"m 212.50,")), 68);
    EXPECT_EQ(countContaining(p.DateiPuffer, QStringLiteral(" h 0.00\" />")), 68);
}

TEST(PreviewPage, CloudFollowsTheMarginsOneStepOut) {
    // Left side: steps 5 (6.5), 3 (4.25 -> clamped 0), 2, 1, 0, -1; right side: -1, 0, 1, 2, 3, 4 (9 -> 8.25).
    // Points before shortening (absolute x,y in brackets):
    //   1.75,23.75 l  (step 5: 6.5 - 4.75, y = 4.75 * 5)
    //   -1.75,9.50    (step 3: 0,33.25)  0.00,4.75 (step 2: 0)  0.00,4.75 (step 1: 0)  0.00,4.75 (step 0: 0)
    //   3.25,4.75     (step -1: 3.25,52.25)
    //   9.25,0.00     (right, step -1: min(12.5 - 2.25 + 4.75, 12.5) = 12.5)  0.00,-4.75 (step 0: 12.5)
    //   0.00,-4.75    (step 1: 12.5)  0.00,-4.75 (step 2: 12.5)  -2.25,-4.75 (step 3: 10.25)
    //   -2.00,-4.75   (step 4: 8.25)
    const QString raw = QStringLiteral(
        "1.75,23.75 l -1.75,9.50 0.00,4.75 0.00,4.75 0.00,4.75 3.25,4.75 9.25,0.00 0.00,-4.75 0.00,-4.75 "
        "0.00,-4.75 -2.25,-4.75 -2.00,-4.75");
    QString expected = raw;
    writers::SvgKuerzen(expected);
    EXPECT_EQ(cloudPointList(fixtureOutline()), expected);

    EinWortType rightOnly;
    rightOnly.Breite = 10;
    rightOnly.K2E = 3;
    rightOnly.K4E = 1;
    QString expectedRight = QStringLiteral(" 10.00,38.00 0.00,-9.50");  // relative to 0,0; x clamped to Breite
    writers::SvgKuerzen(expectedRight);
    EXPECT_EQ(cloudPointList(rightOnly), expectedRight);
    EXPECT_TRUE(cloudPointList(EinWortType{}).isEmpty());

    PreviewOptions o;
    o.WolkeZeigen = false;
    const PreviewPages hidden = pagesFor(fixtureOutline(), o);
    const QString d = QStringLiteral("<path d=\"m ") + expected + QStringLiteral(" z\" style=\"");
    EXPECT_TRUE(hidden.DateiPuffer.contains(d + QStringLiteral("fill:#ffffff;fill-opacity:0;stroke:none\" />")));
    EXPECT_TRUE(hidden.DateiPuffer_DARK.contains(d + QStringLiteral("fill:#ffffff;fill-opacity:0;stroke:none\" />")));
    o.WolkeZeigen = true;
    const PreviewPages shown = pagesFor(fixtureOutline(), o);
    EXPECT_TRUE(shown.DateiPuffer.contains(d + QStringLiteral("fill:#000000;fill-opacity:0.1;stroke:none\" />")));
    EXPECT_TRUE(shown.DateiPuffer_DARK.contains(d + QStringLiteral("fill:#000000;fill-opacity:0.2;stroke:none\" />")));
}

TEST(PreviewPage, StrokeGroupsBecomePathElements) {
    const struct {
        const char* kurve;
        const char* line;  // before shortening
    } cases[] = {
        {"", "<path d=\"\" />"},
        {"m 1.00,2.00 c 0.50,0.00 1.00,0.00 1.50,0.00", "<path d=\"m 1.00,2.00 c 0.50,0.00 1.00,0.00 1.50,0.00\" />"},
        {"idr m 1.00,2.00 c 0,0 0,0 0,0|idz_a m 0,0 l 1,1",
         "<path id=\"r\" d=\"m 1.00,2.00 c 0,0 0,0 0,0\" /><path id=\"z a\" d=\"m 0,0 l 1,1\" />"},
        {"id m 3.00,4.00", "<path id=\"\" d=\"m 3.00,4.00\" />"},
        {"idf", "<path id=\"f\" d=\"\" />"},
        {"m 1,1|", "<path d=\"m 1,1\" /><path d=\"\" />"},
        // A stored path with markup characters cannot leave its attribute.
        {"idr\"><x m 1,1\"/><script>", "<path id=\"r&quot;&gt;&lt;x\" d=\"m 1,1&quot;/&gt;&lt;script&gt;\" />"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kurve);
        QString expected = QString::fromLatin1(c.line);
        writers::SvgKuerzen(expected);
        EXPECT_EQ(outlinePathLine(QString::fromLatin1(c.kurve)), expected);
    }
}

TEST(PreviewPage, TheSvgElementIsWellFormedAndRenders) {
    PreviewOptions o;
    o.KerningZeigen = o.RasterZeigen = o.WolkeZeigen = o.HilfslinienZeigen = true;
    ScriptedUi ui;
    PreviewFolder folder;
    preview::PreviewServices s = folder.services();
    s.WoerterbuchZuKurve = [](const QString&, quint8&, quint8&, EinWortType& w) { w = fixtureOutline(); };
    PreviewControls everything;
    everything.CheckBoxHilfslinien = everything.CheckBoxRaster = everything.CheckBoxKerning = everything.CheckBoxWolke = true;
    s.controls = [everything] { return everything; };
    WordPreview preview(ui, folder.path(), s);
    preview.ArbeitsText = QStringLiteral("a<b>&\u00af");
    preview.WortketteBilden(QStringLiteral("t#k"));
    for (const QString& file : {folder.lightFile(), folder.darkFile()}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray svg = svgElement(file);
        ASSERT_FALSE(svg.isEmpty());
        QByteArray err;
        EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, svg, nullptr, &err), 0)
            << err.toStdString();
        QByteArray png;
        EXPECT_EQ(runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("--format=png")}, svg, &png, &err), 0)
            << err.toStdString();
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        // The whole page parses as HTML without errors.
        EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), QStringLiteral("-")},
                          fileBytes(file), nullptr, &err),
                  0)
            << err.toStdString();
    }
}
