#pragma once

#include "writers/WriterDocument.h"

namespace qw::writers {

inline const QString EpubDateiName = QStringLiteral("Stenografie_EPUB.epub");
inline const QString EpubBuchOrdner = QStringLiteral("~Stenografie~TMP");
// Appended to the book's name: the file beside it that holds the compressed
// entries until the container is written.
inline const QString EpubAuslagerung = QStringLiteral(".~teile");

// Writes the laid-out text as a reflowable EPUB 3 book,
// "Stenografie_EPUB.epub" in the output folder: the book is built as a tree
// of files in a book folder of its own, "~Stenografie~TMP" and a unique
// suffix (package documents, NCX and navigation document, cover,
// stylesheet, one section file per section of the text), then packed into
// the container, and the user is asked whether to open it. The old book is
// replaced only by a complete new one; a run that ends without a book
// removes its book folder, a finished book's folder stays until the next
// run or the program's end. OutputEpub is 0 afterwards in every case.
WriterOutcome TextUebertragenEPUB(const WriterDocument& doc, const WriterGlobals& werte);

// Removes the book folders the writer made in folder, and a real folder of
// the fixed name "~Stenografie~TMP" there; that name, when it is no real
// folder (a link, a file), is left alone and the text saying so returned,
// else an empty text.
QString removeBookFolders(const QString& folder);

} // namespace qw::writers
