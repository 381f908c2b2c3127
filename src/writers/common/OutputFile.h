#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qw { class UiPort; }

namespace qw::writers {

struct WriterInput;

// A document built as a list of lines: UTF-8 with byte-order mark, every
// line (the last included) ended by CR LF. Line breaks inside a line are
// written as CR LF too.
QByteArray linesAsUtf8BomCrLf(const QStringList& lines);

// Saves the bytes on the main thread, replacing the file only when the
// whole write succeeded.
Status saveOnMain(UiPort& ui, const QString& path, const QByteArray& bytes);

// Whether the run has its page template; when it is missing, says so and
// asks the run to stop.
bool vorlageVorhanden(WriterInput& in);

} // namespace qw::writers
