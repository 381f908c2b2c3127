#pragma once

#include "writers/WriterDocument.h"

#include <QString>

namespace qw::writers {

// The plain word of an outline key as a PDF literal string's content: the
// key up to "_##", "_" and "ÿ" as blanks, cleaned in plain mode, the
// stored substitute of the double quote shown as '"', a lone blank made
// empty, "\", "(" and ")" escaped.
QString pdfAnzeigetext(const QString& key, const TextCleaner& clean);

// Text holds an outline key and receives the word as invisible, searchable
// text (rendering mode 3), stretched from the keyword width to the outline
// width. Both overlays mark their text object with the text it stands for
// (the word and a blank; the whole word at the first half of a word split
// at the line end, nothing at its second half), which text extraction
// takes in its place. Without a keyword width the overlay is left out (Text
// empty).
void PDF_Hintergrundtext_zumischen(QString& Text, float Breite, float Stichwortbreite, const TextCleaner& clean);

// Text holds an outline key and receives the word as visible grey text
// centred under the outline. Without a keyword width the overlay is left
// out (Text empty).
void PDF_Paralleltext_zum_Stenogramm_zumischen(QString& Text, float Breite, float Stichwortbreite,
                                               const TextCleaner& clean);

// The drawing of one outline for the PDF, as the transfer stores it in
// column KurvePDF: the overlay the key asks for ("_##p0" invisible,
// "_##p1" visible) followed by the outline's own PDF path.
QString kurvePdfMitText(const QString& key, const QString& kurvePdf, float Breite, float Stichwortbreite,
                        const TextCleaner& clean);
// That overlay alone; empty when the key asks for none.
QString pdfTextlage(const QString& key, float Breite, float Stichwortbreite, const TextCleaner& clean);

// For records whose outline rows hold the engine's PDF paths (fixtures,
// benchmarks): does what the transfer does for a PDF run before the
// writer, each row's KurvePDF prefixed with its overlay (BreiteN as the
// outline width, BreiteW as the keyword width) and a missing Breite set to
// BreiteN rounded plus 1; the outlines by key follow the rows.
void pdfTextlagenZumischen(WriterDocument& doc);

} // namespace qw::writers
