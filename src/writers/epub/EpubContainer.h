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

// A file beside the book that holds the compressed bytes of its finished
// entries one after the other until the container is written, so that they
// take no memory meanwhile. It is made anew when opened and removed when
// closed or dropped.
class SpillFile {
public:
    SpillFile() = default;
    ~SpillFile();
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    Status open(const QString& path);
    // Appends the bytes; where they start, or the error.
    Result<quint64> append(QByteArrayView bytes);
    // Reads up to len bytes from offset; how many, -1 on an error (errno).
    qint64 read(quint64 offset, char* into, quint64 len) const;
    // Closes and removes the file.
    void remove();
    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
    quint64 m_size = 0;
};

// One file of the book as the container takes it: "mimetype" stored, every
// other file already compressed, in memory or in a spill file.
struct BookEntry {
    QString name;          // relative to the book folder, "/" between folders
    QByteArray stored;     // "mimetype": its bytes
    DeflatedData deflated; // every other file; data empty once spilled
    const SpillFile* spill = nullptr;
    quint64 spillAt = 0;         // where its compressed bytes start there
    quint64 compressedSize = 0;  // and how many
};

// Moves the entry's compressed bytes to the end of the spill file.
Status spillEntry(BookEntry& e, SpillFile& spill);

// The entries in the container's order: "mimetype" first, then the others
// ordered by name.
void orderEntries(std::vector<BookEntry>& entries);

// Writes the container of the entries, in their order, as
// EPUB_ZipDateiVerzeichnis does for a folder.
Status EPUB_ZipEintraege(const QString& zipPath, const std::vector<BookEntry>& entries);

} // namespace qw::writers::epub
