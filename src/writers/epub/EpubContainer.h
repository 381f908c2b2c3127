#pragma once

#include "common/Result.h"

#include <QString>

namespace qw::writers::epub {

// Packs a book folder into an EPUB container: "mimetype" first, stored
// without compression and without extra field, then every other file below
// the folder compressed with Deflate, then the central directory. The
// container is built beside the target and then replaces it whole; on
// failure the old file stays and no part of the new one is left behind.
Status EPUB_ZipDateiVerzeichnis(const QString& zipPath, const QString& folder);

} // namespace qw::writers::epub
