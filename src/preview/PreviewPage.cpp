#include "preview/PreviewPage.h"

#include "common/Files.h"
#include "common/Numbers.h"
#include "common/UiPort.h"
#include "engine/PathText.h"
#include "writers/common/WriterText.h"
#include "writers/svg/SvgKuerzen.h"

#include <algorithm>

namespace qw::preview {
namespace {

// Numbers of the page: "general" is 15 significant digits of the value
// (a float widened first), "fixed" exactly two decimals with halves away
// from zero, as in the documents.
QString general(double v) { return num::general(v, 15); }
QString general(float v) { return num::general(double(v), 15); }
QString fixed2(double v) { return num::fixed(v, 2, num::RoundMode::HalfAwayOn15Digits); }

// The products of the zoom table: two decimals, halves away from zero.
float zoomProduct(float value, double factor) {
    return float(num::roundFixed(double(value) * factor, 2, num::RoundMode::HalfAwayOn15Digits));
}

QString quoted(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

QString useElement(const QString& x, const QString& y, const QString& ref) {
    return QStringLiteral("<use x=") + quoted(x) + QStringLiteral(" y=") + quoted(y) + QStringLiteral(" xlink:href=") +
           quoted(ref) + QStringLiteral(" />");
}

QString replacedIgnoringCase(QString text, const QString& placeholder, const QString& value) {
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

// Size, view box and reference width of one zoom level.
struct ZoomFrame {
    float width = 0;
    float height = 0;
    QString viewBox;
    float c = 0;       // reference width
    double factor = 1;  // display enlargement
};

ZoomFrame zoomFrame(const PreviewTemplate& row, int level) {
    ZoomFrame z;
    const float W = row.Breite, H = row.Hoehe, BW = row.BoxBreite, BH = row.BoxHoehe;
    const QString plainBox = QStringLiteral("0 0 ") + general(BW) + QLatin1Char(' ') + general(BH);
    switch (level) {
    case 3:
    case 2:
    case 1: {
        z.factor = level == 3 ? 3.0 : level == 2 ? 2.0 : 1.5;
        z.width = zoomProduct(W, z.factor);
        z.height = zoomProduct(H, z.factor);
        z.viewBox = plainBox;
        z.c = BW;
        break;
    }
    case -1:
    case -2:
    case -3: {
        const double widen = level == -1 ? 1.5 : level == -2 ? 2.0 : 2.5;
        const QString top = level == -1 ? QStringLiteral("-26") : level == -2 ? QStringLiteral("-50") : QStringLiteral("-75");
        const float boxW = zoomProduct(BW, widen);
        const float boxH = zoomProduct(BH, widen);
        z.width = W;
        z.height = H;
        z.viewBox = QStringLiteral("0 ") + top + QLatin1Char(' ') + (level == -3 ? fixed2(double(boxW)) : general(boxW)) +
                    QLatin1Char(' ') + general(boxH);
        z.c = boxW;
        break;
    }
    default:  // level 0, and anything outside the range
        z.width = W;
        z.height = H;
        z.viewBox = plainBox;
        z.c = BW;
        break;
    }
    return z;
}

// The reference width fitted to the preview area.
float adaptedReferenceWidth(const ZoomFrame& z, int level, const PreviewPageInput& in) {
    float c = z.c;
    if (in.Zoom0Calibration != 0) {
        const double full = double(in.Zoom0Calibration) * z.factor;
        if (double(in.previewAreaWidth) < full) c = float(double(c) * double(in.previewAreaWidth) / full);
    } else if (level == 1) {
        c = float(double(c) * 0.66);
    } else if (level == 2) {
        c = float(double(c) * 0.5);
    } else if (level == 3) {
        c = float(double(c) * 0.33);
    }
    return c;
}

const QString kRasterStyle = QStringLiteral(
    "color:#000000;fill:none;stroke:#EEEEEE;stroke-width:1;stroke-linecap:butt;stroke-linejoin:miter;"
    "stroke-miterlimit:4;stroke-opacity:1;stroke-dasharray:none;stroke-dashoffset:0;marker:none;visibility:visible;"
    "display:inline;overflow:visible;enable-background:accumulate");

const QString kMarkStyle = QStringLiteral(
    "color:#000000;display:inline;overflow:visible;visibility:visible;fill:#00ff00;stroke:#00ff00;stroke-width:1;"
    "stroke-linecap:round;stroke-linejoin:round;stroke-miterlimit:4;stroke-dasharray:none;stroke-dashoffset:0;"
    "stroke-opacity:1;marker:none;enable-background:accumulate");

QString markStyle(const QString& colourPair) {
    return QString(kMarkStyle).replace(QStringLiteral("fill:#00ff00;stroke:#00ff00;"), colourPair);
}

void appendMark(QStringList& buffer, const QString& style, double startX, double y, double length) {
    buffer << QStringLiteral("<path style=") + quoted(style);
    buffer << QStringLiteral("d=") + quoted(QStringLiteral("m ") + fixed2(startX) + QLatin1Char(',') + fixed2(y) +
                                            QStringLiteral(" h ") + fixed2(length)) +
                  QStringLiteral(" />");
}

// Height steps in the order the marks are drawn: 10, 9, ..., 0, -1, ..., -6.
template <typename Fn>
void forStepsDownward(Fn&& fn) {
    for (int n = MaxHeightStep; n >= MinHeightStep; --n) fn(n);
}

double stepY(double Zeile1Y, int n) { return Zeile1Y - double(LevelHeight) * n; }

template <typename Body>
void reported(UiPort* ui, const char* method, Body&& body) {
    if (ui)
        guarded(*ui, QString::fromLatin1(method), body);
    else
        body();
}

} // namespace

void WortKerningZeichnen(const EinWortType& outline, QStringList& buffer, float x, double Zeile1Y, bool lightPage,
                         UiPort* ui) {
    reported(ui, "WortKerningZeichnen", [&] {
        const QString style = lightPage ? markStyle(QStringLiteral("fill:#00ff00;stroke:#00ff00;"))
                                        : markStyle(QStringLiteral("fill:#00aa00;stroke:#00aa00;"));
        forStepsDownward([&](int n) {
            const double y = stepY(Zeile1Y, n);
            const float left = margins::A(outline, n);
            const float right = margins::E(outline, n);
            appendMark(buffer, style, double(x), y, double(left));
            appendMark(buffer, style, double(x) + double(outline.Breite) - double(right), y, double(right));
        });
    });
}

void WortGrenzenZeichnen(const EinWortType& outline, QStringList& buffer, float x, double Zeile1Y, bool lightPage,
                         UiPort* ui) {
    reported(ui, "WortGrenzenZeichnen", [&] {
        const QString style = markStyle(QStringLiteral("fill:#ff0000;stroke:#ff0000;"));
        forStepsDownward([&](int n) {
            const double y = stepY(Zeile1Y, n);
            appendMark(buffer, style, double(x) + double(margins::RA(outline, n)), y, 0.0);
            appendMark(buffer, style, double(x) + double(outline.Breite) + double(margins::RE(outline, n)), y, 0.0);
        });
    });
}

QString cloudPointList(const EinWortType& outline) {
    struct Point {
        float x, y;
    };
    QString text;
    bool first = true;
    Point before{0, 0};
    auto relative = [&](Point p) {
        text += QLatin1Char(' ') + fixed2(double(p.x - before.x)) + QLatin1Char(',') + fixed2(double(p.y - before.y));
        before = p;
    };
    auto yOf = [](int n) { return LevelHeight * float(10 - n); };

    forStepsDownward([&](int n) {
        const float margin = margins::A(outline, n);
        if (margin == 0) return;
        const Point p{std::max(margin - LevelHeight, 0.0f), yOf(n)};
        if (first) {
            text += fixed2(double(p.x)) + QLatin1Char(',') + fixed2(double(p.y)) + QStringLiteral(" l");
            before = p;
            first = false;
        } else {
            relative(p);
        }
    });
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        const float margin = margins::E(outline, n);
        if (margin == 0) continue;
        relative(Point{std::min(outline.Breite - margin + LevelHeight, outline.Breite), yOf(n)});
    }
    writers::SvgKuerzen(text);
    return text;
}

QString outlinePathLine(const QString& Kurve) {
    QString line;
    for (const engine::GroupText& group : engine::OutlinePath(Kurve)) {
        QString attributes = QStringLiteral(" ");
        const QString data = group.data.toString();
        if (!group.head.isEmpty()) {
            attributes = QStringLiteral(" id=") + quoted(writers::xmlEscape(group.head.mid(2).toString())) + QLatin1Char(' ');
            attributes.replace(QLatin1Char('_'), QLatin1Char(' '));
        }
        // Path texts hold letters, digits and signs only; escaping keeps the
        // page intact whatever a stored outline holds.
        line += QStringLiteral("<path") + attributes + QStringLiteral("d=") + quoted(writers::xmlEscape(data)) +
                QStringLiteral(" />");
    }
    writers::SvgKuerzen(line);
    return line;
}

PreviewPages buildPreviewPages(const EinWortType& outline, const PreviewTemplate& row, const PreviewPageInput& in,
                               UiPort* ui) {
    PreviewPages pages;
    QStringList& light = pages.DateiPuffer;
    QStringList& dark = pages.DateiPuffer_DARK;
    auto both = [&](const QString& line) {
        light << line;
        dark << line;
    };
    const PreviewOptions& o = in.options;
    const ZoomFrame zoom = zoomFrame(row, o.WortZoomStufe);
    const QString title = QStringLiteral("<title>") + in.titleText + QStringLiteral("</title>");

    // Frame of the page and the svg element.
    const QString prolog =
        replacedIgnoringCase(row.Prolog, QStringLiteral("###VER###"), QLatin1Char('[') + in.programVersion + QLatin1Char(']'));
    light << prolog;
    dark << QString(prolog).replace(QStringLiteral("background-color:none;"), QStringLiteral("background-color:#4d4d4d;"));
    both(QStringLiteral("width=") + quoted(general(zoom.width)));
    both(QStringLiteral("height=") + quoted(general(zoom.height)));
    both(QStringLiteral("viewBox=") + quoted(zoom.viewBox) + QStringLiteral(" >"));
    both(title);

    // Definitions: styles, guide-line and raster symbols, the outline symbol.
    both(QStringLiteral("<defs>"));
    const QString styles = replacedIgnoringCase(row.Stil_Zeichen, QStringLiteral("###FONT-FUSS###"),
                                                QString::number(in.FussSchriftgroesse));
    light << styles;
    dark << QString(styles).replace(QStringLiteral("path{fill:none;stroke:#000000;"),
                                    QStringLiteral("path{fill:none;stroke:#dedede;"));
    const QString lineData = QStringLiteral("m 0,0 ") + general(zoom.c - 2.0f) + QStringLiteral(",0");
    both(QStringLiteral("<symbol id=\"Lg\" ><path d=") + quoted(lineData) + QStringLiteral(" style=") +
         quoted(row.Stil_Linie_gestrichelt) + QStringLiteral(" /></symbol>"));
    both(QStringLiteral("<symbol id=\"Ld\" ><path d=") + quoted(lineData) + QStringLiteral(" style=") +
         quoted(row.Stil_Linie_durchgehend) + QStringLiteral(" /></symbol>"));
    const QString raster = QStringLiteral("<symbol id=\"Ls\" ><path d=\"m 0,80 42.5,-80\" style=") + quoted(kRasterStyle) +
                           QStringLiteral(" /></symbol>");
    light << raster;
    dark << QString(raster).replace(QStringLiteral("stroke:#EEEEEE;"), QStringLiteral("stroke:#606060;"));
    both(QStringLiteral("<symbol id=\"id1\" >"));
    both(title);
    const QString cloud = cloudPointList(outline);
    if (!cloud.isEmpty()) {
        const QString d = quoted(QStringLiteral("m ") + cloud + QStringLiteral(" z"));
        if (o.WolkeZeigen) {
            light << QStringLiteral("<path d=") + d + QStringLiteral(" style=\"fill:#000000;fill-opacity:0.1;stroke:none\" />");
            dark << QStringLiteral("<path d=") + d + QStringLiteral(" style=\"fill:#000000;fill-opacity:0.2;stroke:none\" />");
        } else {
            both(QStringLiteral("<path d=") + d + QStringLiteral(" style=\"fill:#ffffff;fill-opacity:0;stroke:none\" />"));
        }
    }
    both(outlinePathLine(kurveText(outline)));
    both(QStringLiteral("</symbol>"));
    both(QStringLiteral("</defs>"));

    // The drawing, centred in the reference width fitted to the preview area.
    const float c = adaptedReferenceWidth(zoom, o.WortZoomStufe, in);
    const double half = double(c) / 2.0;
    if (o.RasterZeigen) {
        const QString y = general(row.Zeile1Y - 50.0);
        both(useElement(general(half), y, QStringLiteral("#Ls")));
        for (int d = 10; d <= 440; d += 10) {
            both(useElement(general(half + d), y, QStringLiteral("#Ls")));
            both(useElement(general(half - d), y, QStringLiteral("#Ls")));
        }
    }
    if (o.HilfslinienZeigen) {
        for (double offset : {-19.0, -9.5, 9.5})
            both(useElement(QStringLiteral("1"), general(row.Zeile1Y + offset), QStringLiteral("#Lg")));
        if (!o.GrundlinienZeigen) both(useElement(QStringLiteral("1"), general(row.Zeile1Y), QStringLiteral("#Lg")));
    }
    if (o.GrundlinienZeigen) both(useElement(QStringLiteral("1"), general(row.Zeile1Y), QStringLiteral("#Ld")));
    const float x = float(std::max(half - double(outline.Breite) / 2.0, 1.0));
    both(useElement(fixed2(double(x)), fixed2(row.Zeile1Y - double(BaselineY)), QStringLiteral("#id1")));
    if (o.KerningZeigen) {
        WortKerningZeichnen(outline, light, x, row.Zeile1Y, true, ui);
        WortGrenzenZeichnen(outline, light, x, row.Zeile1Y, true, ui);
        WortKerningZeichnen(outline, dark, x, row.Zeile1Y, false, ui);
        WortGrenzenZeichnen(outline, dark, x, row.Zeile1Y, false, ui);
    }
    both(QStringLiteral("</svg>"));
    both(QStringLiteral("    </div>"));
    both(QStringLiteral("  </body>"));
    both(QStringLiteral("</html>"));
    return pages;
}

QString pageText(const QStringList& buffer) {
    QString text;
    for (const QString& line : buffer) text += line + QLatin1Char('\n');
    return files::withCrLf(text);
}

} // namespace qw::preview
