#pragma once

#include "writers/WriterDocument.h"
#include "writers/pdf/PdfPageCompletion.h"

#include <QList>

namespace qw::writers {

class WriterProgress;

// The pages of the laid-out text: every placed word a reference to its
// outline's Form XObject (by its drawing's numbers), guide lines, page breaks, orphan control, and the completion of
// every page, the last one with the credit line. Returns the page objects
// in page order; a failure (a word whose outline is missing) has been
// shown and ends the writer. A cancel stops the walk; the caller tests it.
Result<QList<PdfObjekt>> pdfSeitenLayout(const PdfSeitenRahmen& rahmen, WriterInput& in, const PdfZeichnungen& zeichnungen,
                                   PdfObjektTabelle& objekte, WriterProgress& progress);

} // namespace qw::writers
