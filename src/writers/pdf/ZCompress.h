#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qw::writers {

// Compression levels, with the zlib level each stands for.
enum class ZKompression {
    Keine,     // 0
    Schnell,   // 1
    Standard,  // zlib's default (6)
    Maximal,   // 9
};

// One zlib stream (header, Deflate data, Adler-32) of the bytes, the same
// as zlib's one-call compression at that level; the input is fed in pieces
// of at most 1 MiB. An error of zlib is returned as the failure.
Result<QByteArray> ZCompressString(QByteArrayView bytes, ZKompression level);

// The text in the PDF's code page (Windows-1252), then compressed.
Result<QByteArray> ZCompressString(const QString& text, ZKompression level);

} // namespace qw::writers
