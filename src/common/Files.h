#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qw::files {

// Writes the bytes to a temporary file beside the target and renames it
// over the target, so a failed write never leaves half a file.
Status saveAtomically(const QString& path, const QByteArray& bytes);

// The text as UTF-8 with a byte-order mark.
QByteArray utf8WithBom(const QString& text);

// The lines, each followed by CR LF.
QString linesWithCrLf(const QStringList& lines);

// Every line end (CR LF, LF or CR) as CR LF.
QString withCrLf(const QString& text);

// Saves the text as UTF-8 with a byte-order mark, atomically.
Status saveUtf8Bom(const QString& path, const QString& text);

// Reads a whole file.
Result<QByteArray> readAll(const QString& path);

} // namespace qw::files
