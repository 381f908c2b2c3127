#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qw { class UiPort; }

namespace qw::writers {

struct WriterInput;

// A document built as a list of lines: UTF-8 with byte-order mark, every
// line (the last included) ended by CR LF. Line breaks inside a line are
// written as CR LF too.
QByteArray linesAsUtf8BomCrLf(const QStringList& lines);

// One line of such a document, its line end included, appended: the same
// bytes linesAsUtf8BomCrLf gives it (without the byte-order mark).
void appendLineUtf8CrLf(QByteArray& out, const QString& line);
// The same for a line already in UTF-8.
void appendLineUtf8CrLf(QByteArray& out, QByteArrayView utf8Line);

// Saves the bytes on the main thread, replacing the file only when the
// whole write succeeded.
Status saveOnMain(UiPort& ui, const QString& path, const QByteArray& bytes);

// UTF-16 text as UTF-8 appended to `out`, every line end (CR LF, LF or CR)
// written as CR LF, as linesAsUtf8BomCrLf does for a whole document. A text
// given in pieces reads as their concatenation: `crPending` carries a CR
// that ended the previous piece.
void appendUtf8CrLf(QByteArray& out, QStringView text, bool& crPending);

// Whether the run has its page template; when it is missing, says so and
// asks the run to stop.
bool vorlageVorhanden(WriterInput& in);

} // namespace qw::writers
