#include "writers/pdf/PdfTextOverlays.h"

#include "writers/common/Ansi.h"
#include "common/Numbers.h"
#include "writers/common/WriterTables.h"
#include "writers/common/WriterText.h"

#include <cmath>

namespace qw::writers {
namespace {

QString n4(float v) { return num::fixed(double(v), 4, num::RoundMode::HalfAwayOn15Digits); }

} // namespace

namespace {

// The word as shown, before escaping.
QString anzeigetextRoh(const QString& key, const TextCleaner& clean) {
    QString text = plainWordOfKey(key);
    if (clean) text = clean(text, 0);
    text.replace(ErsatzAnfuehrung, QStringLiteral("\""));
    if (text == QLatin1String(" ")) text.clear();
    return text;
}

QString escaped(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('('), QStringLiteral("\\("));
    text.replace(QLatin1Char(')'), QStringLiteral("\\)"));
    return text;
}

// A text object for the word. Characters the Windows-1252 font encoding
// lacks are drawn as "?"; the object then carries the word itself as its
// replacement text, so that it can still be searched and copied.
QString textObjekt(const QString& prefix, const QString& roh) {
    const QString object = prefix + escaped(roh) + QStringLiteral(" ) Tj ET");
    if (windows1252(roh).count('?') == roh.count(QLatin1Char('?'))) return object;
    QString hex = QStringLiteral("FEFF");
    for (const QChar c : roh + QLatin1Char(' ')) hex += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
    return QStringLiteral("/Span <</ActualText <") + hex + QStringLiteral(">>> BDC ") + object + QStringLiteral(" EMC");
}

} // namespace

QString pdfAnzeigetext(const QString& key, const TextCleaner& clean) { return escaped(anzeigetextRoh(key, clean)); }

void PDF_Hintergrundtext_zumischen(QString& Text, float Breite, float Stichwortbreite, const TextCleaner& clean) {
    const float r = Breite / Stichwortbreite;
    if (!(Stichwortbreite > 0) || !std::isfinite(r)) {
        Text.clear();
        return;
    }
    Text = QStringLiteral("q ") + n4(r) + QStringLiteral(" 0 0 0.9 0 0 cm ") +
           textObjekt(QStringLiteral("BT /Font1 8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td ("), anzeigetextRoh(Text, clean)) +
           QStringLiteral(" Q\n");
}

void PDF_Paralleltext_zum_Stenogramm_zumischen(QString& Text, float Breite, float Stichwortbreite,
                                               const TextCleaner& clean) {
    const float d = (Breite - Stichwortbreite) / 2;
    if (!(Stichwortbreite > 0) || !std::isfinite(d)) {
        Text.clear();
        return;
    }
    Text = QStringLiteral("q 1 0 0 1 0 0 cm ") +
           textObjekt(QStringLiteral("BT /Font1 8 Tf 0.45 g ") + n4(d) + QStringLiteral(" -9.5 Td ("),
                      anzeigetextRoh(Text, clean)) +
           QStringLiteral(" Q\n");
}

QString pdfTextlage(const QString& key, float Breite, float Stichwortbreite, const TextCleaner& clean) {
    QString text = key;
    if (key.contains(QLatin1String("_##p0")))
        PDF_Hintergrundtext_zumischen(text, Breite, Stichwortbreite, clean);
    else if (key.contains(QLatin1String("_##p1")))
        PDF_Paralleltext_zum_Stenogramm_zumischen(text, Breite, Stichwortbreite, clean);
    else
        text.clear();
    return text;
}

QString kurvePdfMitText(const QString& key, const QString& kurvePdf, float Breite, float Stichwortbreite,
                        const TextCleaner& clean) {
    return pdfTextlage(key, Breite, Stichwortbreite, clean) + kurvePdf;
}

void pdfTextlagenZumischen(WriterInput& in) {
    for (TSVGStenoListeEintrag& row : in.stenoListe) {
        if (row.Breite == 0) row.Breite = qint32(num::roundHalfEven(row.BreiteN)) + 1;
        row.KurvePDF = kurvePdfMitText(row.StenoKey, row.KurvePDF, row.BreiteN, row.BreiteW, in.clean);
    }
    in.svgStenoListe = svgStenoListeOf(in.stenoListe);
}

} // namespace qw::writers
