#include "writers/pdf/PdfTextOverlays.h"

#include "writers/common/WriterNumbers.h"
#include "writers/common/WriterTables.h"
#include "writers/common/WriterText.h"

#include <cmath>

namespace qw::writers {
namespace {

QString n4(float v) { return fmt::fixed(double(v), 4); }

} // namespace

QString pdfAnzeigetext(const QString& key, const TextCleaner& clean) {
    QString text = plainWordOfKey(key);
    if (clean) text = clean(text, 0);
    text.replace(ErsatzAnfuehrung, QStringLiteral("\""));
    if (text == QLatin1String(" ")) text.clear();
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('('), QStringLiteral("\\("));
    text.replace(QLatin1Char(')'), QStringLiteral("\\)"));
    return text;
}

void PDF_Hintergrundtext_zumischen(QString& Text, float Breite, float Stichwortbreite, const TextCleaner& clean) {
    const float r = Breite / Stichwortbreite;
    if (!(Stichwortbreite > 0) || !std::isfinite(r)) {
        Text.clear();
        return;
    }
    Text = QStringLiteral("q ") + n4(r) + QStringLiteral(" 0 0 0.9 0 0 cm BT /Font1 8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td (") +
           pdfAnzeigetext(Text, clean) + QStringLiteral(" ) Tj ET Q\n");
}

void PDF_Paralleltext_zum_Stenogramm_zumischen(QString& Text, float Breite, float Stichwortbreite,
                                               const TextCleaner& clean) {
    const float d = (Breite - Stichwortbreite) / 2;
    if (!(Stichwortbreite > 0) || !std::isfinite(d)) {
        Text.clear();
        return;
    }
    Text = QStringLiteral("q 1 0 0 1 0 0 cm BT /Font1 8 Tf 0.45 g ") + n4(d) + QStringLiteral(" -9.5 Td (") +
           pdfAnzeigetext(Text, clean) + QStringLiteral(" ) Tj ET Q\n");
}

QString kurvePdfMitText(const QString& key, const QString& kurvePdf, float Breite, float Stichwortbreite,
                        const TextCleaner& clean) {
    QString text = key;
    if (key.contains(QLatin1String("_##p0")))
        PDF_Hintergrundtext_zumischen(text, Breite, Stichwortbreite, clean);
    else if (key.contains(QLatin1String("_##p1")))
        PDF_Paralleltext_zum_Stenogramm_zumischen(text, Breite, Stichwortbreite, clean);
    else
        text.clear();
    return text + kurvePdf;
}

void pdfTextlagenZumischen(WriterInput& in) {
    for (TSVGStenoListeEintrag& row : in.stenoListe) {
        if (row.Breite == 0) row.Breite = qint32(fmt::roundHalfEven(row.BreiteN)) + 1;
        row.KurvePDF = kurvePdfMitText(row.StenoKey, row.KurvePDF, row.BreiteN, row.BreiteW, in.clean);
    }
    in.svgStenoListe = svgStenoListeOf(in.stenoListe);
}

} // namespace qw::writers
