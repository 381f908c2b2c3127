#pragma once

#include "common/EinWortType.h"
#include "common/OutlineGeometry.h"
#include "common/Result.h"
#include "engine/MessageSink.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The PDF drawing operators of an outline.
namespace qw::engine {

// Colour operator for the placeholder colour 255.
extern const QString Farbplatzhalter;   // "140 255 210 RG "

// Writes Wort.KurvePDF from Wort.Kurve (the envelope is left out) with the
// stroke width for Wort.WortFett, changed by Prozent percent. A path held as
// numbers gets no text: Wort.pdfAusZahlen says how its drawing is made.
void KurvenZuPDF(EinWortType& Wort, float Prozent, MessageSink& messages);

// The drawing of a path held as numbers, as KurvenZuPDF would write it.
QString pdfZeichnung(const OutlineCurve& curve, const PdfStrich& strich);
// The same drawing as bytes (it is plain ASCII).
QByteArray pdfZeichnungBytes(const OutlineCurve& curve, const PdfStrich& strich);
// The PDF drawing of an outline as text, wherever it is kept.
QString pdfZeichnungText(const EinWortType& Wort);
// An outline's path and drawing held as numbers written as text, and the
// numbers let go.
void zahlenAlsText(EinWortType& Wort);

// The operators of one stroke group.
Result<QString> KurvenInPdfUmrechnen(QStringView Gruppe);

// The fixed shortening of number texts in a PDF fragment.
void PdfKuerzen(QString& Text);

// The stroke width the prologue writes, before shortening ("0.80", "1.26").
QString pdfStrokeWidthText(bool bold, float Prozent);

} // namespace qw::engine
