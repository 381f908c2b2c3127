#pragma once

#include "common/OutlineGeometry.h"

#include <QString>

namespace qw::writers {

// The paper of a page format: its MediaBox entry and the start of its
// content base transform, both written exactly as they stand in the table.
struct PdfSeitenformat {
    QString mediaBox;     // "/MediaBox[0 0 595.276 841.889]"
    QString contentBase;  // "1 0 0 -1 22.6772 819.2126 cm "
};

// The row of a page format key and orientation ("hoch", "quer"). Keys are
// tested as substrings, 16:9 keys before the plain A-series; an unknown key
// gets A4 portrait.
PdfSeitenformat pdfSeitenformat(const QString& pageFormat, const QString& pageOrientation);

// Appends the MediaBox entry and one LF to a page object's text.
void PDF_MediaBoxFestlegen(QString& text, const QString& pageFormat, const QString& pageOrientation);

// The text that opens a page's content: the base transform of the format,
// then the uniform scale PdfScale x zoom factor (six decimals, twice).
void PDF_ContentFormatFestlegen(QString& text, float zoomFactor, const QString& pageFormat,
                                const QString& pageOrientation);

} // namespace qw::writers
