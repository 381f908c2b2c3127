#include "writers/common/OutlineSymbol.h"

#include "common/Numbers.h"
#include "engine/PathText.h"
#include "writers/common/WriterText.h"
#include "writers/svg/SvgKuerzen.h"

namespace qw::writers {
namespace {

constexpr double StrichstaerkeNormal = 0.7;
constexpr double StrichstaerkeFett = 1.1;

QString hook(const SymbolStyle& style, const QString& name) {
    return (style.hook == SymbolStyle::Hook::Id ? QStringLiteral("id=\"") : QStringLiteral("class=\"")) + name +
           QLatin1Char('"');
}

QString strokeNumber(const SymbolStyle& style, double v) {
    return style.strokeNumber == SymbolStyle::StrokeNumber::Short ? strokeWidthText(v) : num::fixed(v, 5, num::RoundMode::HalfAwayOn15Digits);
}

QString strokeStyle(const SymbolStyle& style, double v) {
    return QStringLiteral(" style=\"stroke-width:") + strokeNumber(style, v) + QStringLiteral(";\" ");
}

// One path element: its head's hook and stroke width, and its data, already shortened.
QString pathElement(QStringView head, const QString& group, float strichstaerke, const SymbolStyle& style) {
    QString attributes;
    QString id;
    if (!head.isEmpty()) {
        id = head.mid(2).toString();
        // An empty id would be an invalid, repeated attribute: leave it out.
        if (!id.isEmpty()) {
            attributes = QLatin1Char(' ') + hook(style, xmlEscape(id)) + QLatin1Char(' ');
            attributes.replace(QLatin1Char('_'), QLatin1Char(' '));
        }
    }
    if (strichstaerke != 0) {
        if (attributes.isEmpty())
            attributes = strokeStyle(style, StrichstaerkeNormal * strichstaerke);
        else if (!id.contains(QLatin1Char('z')))
            attributes += strokeStyle(style, (id.contains(QLatin1Char('f')) ? StrichstaerkeFett : StrichstaerkeNormal) *
                                                 strichstaerke);
    }
    if (attributes.isEmpty()) attributes = QStringLiteral(" ");
    // Path texts are letters, digits and signs; escaping keeps the file well-formed whatever a stored one holds.
    return QStringLiteral("<path") + attributes + QStringLiteral("d=\"") + xmlEscape(group) + QStringLiteral("\" />");
}

QString pathElement(const engine::GroupText& groupText, float strichstaerke, const SymbolStyle& style) {
    QString group = groupText.data.toString();
    SvgKuerzen(group);
    return pathElement(groupText.head, group, strichstaerke, style);
}

} // namespace

QString strokeWidthText(double v) {
    const double r = num::roundFixed(v, 5, num::RoundMode::HalfAwayOn15Digits);
    if (r == 0.0) return QStringLiteral("0");
    return num::general(r, 15);
}

QString strokeGroupPaths(const QString& kurve, float strichstaerke, const SymbolStyle& style) {
    QString out;
    for (const engine::GroupText& group : engine::OutlinePath(kurve)) out += pathElement(group, strichstaerke, style);
    return out;
}

QString strokeGroupPaths(const OutlineCurve& curve, float strichstaerke, const SymbolStyle& style) {
    // An empty path is one empty group, as its text is.
    if (curve.empty()) return strokeGroupPaths(QString(), strichstaerke, style);
    QString out;
    QString data;
    for (const OutlineCurve::Group& g : curve.groups()) {
        data.clear();
        appendShortSvgPath(data, curve, g);
        out += pathElement(g.head, data, strichstaerke, style);
    }
    return out;
}

QString outlineSymbol(const TSVGStenoListeEintrag& row, const QString& plainWordMarkup, const SymbolStyle& style) {
    QString line = QStringLiteral("<symbol id=\"id") + QString::number(row.NeueID) + QStringLiteral("\" >");
    if (!row.StenoKey.contains(QLatin1String("_##p1"))) {
        // Without a plain-word width the text keeps its own size.
        const double s = row.BreiteW > 0 ? double(row.BreiteN) / (double(row.BreiteW) * 1.36) : 1.0;
        line += QStringLiteral("<text x=\"0\" y=\"45\" transform=\"scale(") + num::fixed(s, 3, num::RoundMode::HalfAwayOn15Digits) + QStringLiteral(",1)\" ") +
                hook(style, QStringLiteral("ht")) + QLatin1Char('>') + plainWordMarkup + QStringLiteral("</text><g>") +
                QStringLiteral("<title>") + plainWordMarkup + QStringLiteral("</title>");
    } else {
        const double d = (double(row.BreiteN) - double(row.BreiteW)) / 2;
        line += QStringLiteral("<text x=\"") + num::fixed(d, 3, num::RoundMode::HalfAwayOn15Digits) + QStringLiteral("\" y=\"57.25\" ") +
                hook(style, QStringLiteral("ut")) + QLatin1Char('>') + plainWordMarkup + QStringLiteral("</text><g>");
    }
    line += row.curve ? strokeGroupPaths(*row.curve, row.Strichstaerke, style)
                      : strokeGroupPaths(row.Kurve, row.Strichstaerke, style);
    line += QStringLiteral("</g></symbol>");
    return line;
}

QString logoSymbol() {
    // A ring with a quill whose nib ends in a writing stroke.
    return QStringLiteral(
        "<symbol id=\"QWLogo\" ><g>"
        "<circle cx=\"38\" cy=\"38\" r=\"37\" style=\"fill:none;stroke:#000000;stroke-width:1.1;\" />"
        "<path d=\"m 24,55 c 6,-14 16,-28 32,-38 c -3,12 -10,25 -24,33 c 5,-1 9,-3 13,-6\" "
        "style=\"fill:none;stroke:#000000;stroke-width:1.1;stroke-linecap:round;stroke-linejoin:round;\" />"
        "<path d=\"m 24,55 c 5,-6 10,-12 16,-18\" "
        "style=\"fill:none;stroke:#000000;stroke-width:1.1;stroke-linecap:round;\" />"
        "<path d=\"m 24,55 l -3,6\" style=\"fill:none;stroke:#000000;stroke-width:1.1;stroke-linecap:round;\" />"
        "<path d=\"m 14,63 c 9,-2 18,2 28,0 c 6,-1 11,-3 15,-7\" "
        "style=\"fill:none;stroke:#000000;stroke-width:1.1;stroke-linecap:round;\" />"
        "</g></symbol>");
}

} // namespace qw::writers
