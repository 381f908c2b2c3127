#pragma once

#include "writers/WriterInput.h"

namespace qw::writers {

inline const QString EpubDateiName = QStringLiteral("Stenografie_EPUB.epub");
inline const QString EpubBuchOrdner = QStringLiteral("~Stenografie~TMP");

// Writes the laid-out text as a reflowable EPUB 3 book,
// "Stenografie_EPUB.epub" in the output folder: the book is built as a tree
// of files in the book folder "~Stenografie~TMP" (package documents, NCX and
// navigation document, cover, stylesheet, one section file per section of
// the text), then packed into the container, and the user is asked whether
// to open it. The old book is replaced only by a complete new one; a run
// that ends without a book removes the book folder, a finished book's
// folder stays until the next run. OutputEpub is 0 afterwards in every case.
WriterOutcome TextUebertragenEPUB(WriterInput& in);

} // namespace qw::writers
