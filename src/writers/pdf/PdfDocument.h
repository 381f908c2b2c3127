#pragma once

#include "writers/WriterDocument.h"
#include "writers/pdf/PdfObjects.h"

namespace qw::writers {

inline const QString PdfDateiName = QStringLiteral("Stenografie_PDF.pdf");

// Writes the laid-out text as a PDF 1.4 file, "Stenografie_PDF.pdf" in the
// output folder: the fixed objects, one Form XObject per outline row (its
// KurvePDF, overlay included, as the stream), three objects per page, blank
// pages up to a multiple of PadPageMultiple, the cross-reference table and
// the trailer; every length and offset counted on the bytes written. The
// objects are written to a temporary file as they are made; the file is
// replaced only at the very end and then opened with the desktop. Writes
// the cleaned author back into Author; the outcome holds each outline's
// object number (its PdfID). OutputPdf is 0 on every way out.
WriterOutcome TextUebertragenPDF(const WriterDocument& doc, const WriterGlobals& werte);

// The same with the stream compression given (tests).
WriterOutcome TextUebertragenPDF(const WriterDocument& doc, const WriterGlobals& werte,
                                 const std::function<Result<QByteArray>(QByteArrayView)>& kompression);

// The value of a document-information entry: a literal string for plain
// printable ASCII, else UTF-16BE with byte-order mark as a hex string.
QByteArray pdfInfoText(const QString& text);

} // namespace qw::writers
