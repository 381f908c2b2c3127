#pragma once

#include "common/Result.h"

#include "writers/epub/EpubDeflate.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace qw::writers::epub {

// Packs a book folder into an EPUB container: "mimetype" first, stored
// without compression and without extra field, then every other file below
// the folder compressed with Deflate, then the central directory. The
// container is built beside the target and then replaces it whole; on
// failure the old file stays and no part of the new one is left behind.
Status EPUB_ZipDateiVerzeichnis(const QString& zipPath, const QString& folder);

// One file of the book as the container takes it: "mimetype" stored, every
// other file already compressed.
struct BookEntry {
    QString name;          // relative to the book folder, "/" between folders
    QByteArray stored;     // "mimetype": its bytes
    DeflatedData deflated; // every other file
};

// The entries in the container's order: "mimetype" first, then the others
// ordered by name.
void orderEntries(std::vector<BookEntry>& entries);

// Writes the container of the entries, in their order, as
// EPUB_ZipDateiVerzeichnis does for a folder.
Status EPUB_ZipEintraege(const QString& zipPath, const std::vector<BookEntry>& entries);

} // namespace qw::writers::epub
