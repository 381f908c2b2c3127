#include "engine/PdfPath.h"

#include "engine/CurveSimplification.h"
#include "engine/Kerning.h"
#include "engine/PathText.h"

#include <QList>

namespace qw::engine {

const QString Farbplatzhalter = QStringLiteral("140 255 210 RG ");

namespace {

QString colourOperator(const QString& head) {
    if (head.size() < 3) return QStringLiteral("0 0 0 RG ");
    switch (head[2].unicode()) {
    case 'r': return QStringLiteral("1 0 0 RG ");
    case 'g': return QStringLiteral("0 1 0 RG ");
    case 'b': return QStringLiteral("0 0 1 RG ");
    case 'c': return QStringLiteral("0 1 1 RG ");
    case 'm': return QStringLiteral("1 0 1 RG ");
    case 'y': return QStringLiteral("1 1 0 RG ");
    case 'n': return QStringLiteral("0.8 0.267 0.0 RG ");
    case 'u': return QStringLiteral("0.6 0.6 0.6 RG ");
    case 'w': return QStringLiteral("1 1 1 RG ");
    case 'X': return head.size() >= 4 && head[3] == QLatin1Char('X') ? Farbplatzhalter : QString();
    default: return QStringLiteral("0 0 0 RG ");
    }
}

} // namespace

QString pdfStrokeWidthText(bool bold, float Prozent) {
    const float b = Prozent != 0.0f ? 1.0f + Prozent * 0.01f : 1.0f;
    const float factor = 1.0f / ((PdfScale + 1.0f) / 2.0f);
    const float w = (bold ? StrichstaerkeFett : StrichstaerkeNormal) * factor * b;
    return fmt2(w);
}

Result<QString> KurvenInPdfUmrechnen(QStringView Gruppe) {
    KoordinatenListe points;
    auto head = KoordinatenEinlesen(Gruppe, points);
    if (!head.ok()) return head;
    points[0].Xabs = points[0].Xrel;
    points[0].Yabs = BaselineY - points[0].Yrel;
    for (size_t k = 1; k < points.size(); ++k) {
        size_t anchor = k - 1;
        if (points[k].PArt == QLatin1Char('P')) anchor = k - 3;
        else if (points[k - 1].PArt != QLatin1Char('P')) anchor = k - 2;
        points[k].Xabs = points[anchor].Xabs + points[k].Xrel;
        points[k].Yabs = points[anchor].Yabs - points[k].Yrel;
    }
    QString out = colourOperator(head.value());
    out.reserve(out.size() + qsizetype(points.size()) * 14 + 16);
    appendFmt2(out, points[0].Xabs);
    out += QLatin1Char(' ');
    appendFmt2(out, points[0].Yabs);
    out += QLatin1StringView(" m\n");
    int s = 1;
    for (size_t k = 1; k < points.size(); ++k) {
        const clsKoordinaten& p = points[k];
        appendFmt2(out, p.Xabs);
        out += QLatin1Char(' ');
        appendFmt2(out, p.Yabs);
        if (p.PArt != QLatin1Char('P')) {
            out += QLatin1Char(' ');
        } else if (s < 4) {
            out += QLatin1StringView(" c ");
            ++s;
        } else {
            out += QLatin1StringView(" c\n");
            s = 1;
        }
    }
    out += out.endsWith(QLatin1Char(' ')) ? QStringLiteral("\nS\n") : QStringLiteral("S\n");
    return out;
}

void KurvenZuPDF(EinWortType& Wort, float Prozent, MessageSink& messages) {
    QString text = QStringLiteral("1 J 1 j ") + pdfStrokeWidthText(Wort.WortFett == 1, Prozent) +
                   QStringLiteral(" w 1.0 g\n");
    QStringView path(Wort.Kurve);
    const qsizetype envelopeEnd = path.indexOf(QLatin1String("z|"));
    if (envelopeEnd >= 1) path = path.mid(envelopeEnd + 2);
    for (QStringView group : path.split(QLatin1Char('|'))) {
        if (group.trimmed().isEmpty()) continue;
        auto ops = KurvenInPdfUmrechnen(group);
        if (!ops.ok()) messages.methodError(QStringLiteral("KurvenInPdfUmrechnen"), ops.error());
        else text += ops.value();
    }
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    PdfKuerzen(text);
    Wort.KurvePDF = text;
}

void PdfKuerzen(QString& Text) {
    static const std::pair<QString, QString> steps[] = {
        {QStringLiteral("-0."), QStringLiteral("-.")},   {QStringLiteral(" .00,"), QStringLiteral(" 0,")},
        {QStringLiteral(",0.00 "), QStringLiteral(",0 ")}, {QStringLiteral(",.00"), QStringLiteral(",0")},
        {QStringLiteral(".00,"), QStringLiteral(",")},   {QStringLiteral(".10,"), QStringLiteral(".1,")},
        {QStringLiteral(".20,"), QStringLiteral(".2,")}, {QStringLiteral(".30,"), QStringLiteral(".3,")},
        {QStringLiteral(".40,"), QStringLiteral(".4,")}, {QStringLiteral(".50,"), QStringLiteral(".5,")},
        {QStringLiteral(".60,"), QStringLiteral(".6,")}, {QStringLiteral(".70,"), QStringLiteral(".7,")},
        {QStringLiteral(".80,"), QStringLiteral(".8,")}, {QStringLiteral(".90,"), QStringLiteral(".9,")},
        {QStringLiteral(","), QStringLiteral(" ")},      {QStringLiteral(" .00 "), QStringLiteral(" 0 ")},
        {QStringLiteral(" 0.00 "), QStringLiteral(" 0 ")}, {QStringLiteral(".00 "), QStringLiteral(" ")},
        {QStringLiteral(" 0."), QStringLiteral(" .")},   {QStringLiteral(".10 "), QStringLiteral(".1 ")},
        {QStringLiteral(".20 "), QStringLiteral(".2 ")}, {QStringLiteral(".30 "), QStringLiteral(".3 ")},
        {QStringLiteral(".40 "), QStringLiteral(".4 ")}, {QStringLiteral(".50 "), QStringLiteral(".5 ")},
        {QStringLiteral(".60 "), QStringLiteral(".6 ")}, {QStringLiteral(".70 "), QStringLiteral(".7 ")},
        {QStringLiteral(".80 "), QStringLiteral(".8 ")}, {QStringLiteral(".90 "), QStringLiteral(".9 ")},
    };
    for (const auto& [from, to] : steps) Text.replace(from, to);
}

} // namespace qw::engine
