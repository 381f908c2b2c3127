#include "writers/pdf/PdfTextOverlays.h"

#include "common/Numbers.h"
#include "writers/common/Ansi.h"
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

// Which part of a word a key draws: the word whole, or the first or second
// half of a word split at the line end ("..._##n_Wi", "..._##n_Ri").
enum class Teil { Ganz, ErsteHaelfte, ZweiteHaelfte };

Teil teilVon(const QString& key) {
    qsizetype i = key.size();
    while (i > 0 && key[i - 1].isDigit()) --i;
    if (i == key.size() || i < 2 || key[i - 2] != QLatin1Char('_')) return Teil::Ganz;
    const QChar half = key[i - 1];
    if (half != QLatin1Char('W') && half != QLatin1Char('R')) return Teil::Ganz;
    // The line number before it, after the last "_##".
    qsizetype j = i - 2;
    const qsizetype line = j;
    while (j > 0 && key[j - 1].isDigit()) --j;
    if (j == line || !QStringView(key).left(j).endsWith(QLatin1String("_##"))) return Teil::Ganz;
    return half == QLatin1Char('W') ? Teil::ErsteHaelfte : Teil::ZweiteHaelfte;
}

// A text object for the word, marked with the text it stands for: the word
// and the blank after it, so that a reader finds every word and the blanks
// inside a chain whatever the outlines' spacing; characters the font's
// Windows-1252 encoding lacks, drawn as "?", are found as well. A word split
// at the line end stands whole at its first half; the second half stands
// for nothing.
QString textObjekt(const QString& prefix, const QString& roh, Teil teil) {
    const QString object = prefix + escaped(roh) + QStringLiteral(" ) Tj ET");
    QString hex = QStringLiteral("FEFF");
    if (teil != Teil::ZweiteHaelfte)
        for (const QChar c : roh + QLatin1Char(' '))
            hex += QString::number(c.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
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
           textObjekt(QStringLiteral("BT /Font1 8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td ("), anzeigetextRoh(Text, clean),
                      teilVon(Text)) +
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
                      anzeigetextRoh(Text, clean), teilVon(Text)) +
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

void pdfTextlagenZumischen(WriterDocument& doc) {
    for (TSVGStenoListeEintrag& row : doc.stenoListe) {
        if (row.Breite == 0) row.Breite = qint32(num::roundHalfEven(row.BreiteN)) + 1;
        if (row.curve && row.pdfAusZahlen)
            row.KurvePDFText = windows1252(pdfTextlage(row.StenoKey, row.BreiteN, row.BreiteW, doc.clean));
        else
            row.KurvePDF = kurvePdfMitText(row.StenoKey, row.KurvePDF, row.BreiteN, row.BreiteW, doc.clean);
    }
    doc.schluesselLesen();
}

} // namespace qw::writers
