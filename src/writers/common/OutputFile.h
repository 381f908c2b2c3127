#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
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

// A document written to its file while it is built. The bytes go through a
// buffer into a temporary file beside the target, which replaces the target
// only when commit() finds every byte written; a file dropped before
// commit() leaves no trace and the old file as it was. The first failed
// write (a full disk) is kept as the error; later writes are ignored.
class StreamedFile {
public:
    explicit StreamedFile(const QString& path);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    qint64 size() const { return m_written + m_buffer.size(); }

    void write(QByteArrayView bytes);
    // The text as UTF-8 with CR LF line ends (see appendUtf8CrLf).
    void writeCrLf(QStringView text);
    // Writes the rest and replaces the target; the first error otherwise.
    Status commit();
    // Drops the temporary file.
    void cancel();

private:
    void drain();
    void fail(const QString& why);

    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    QString m_error;
    bool m_crPending = false;
    bool m_open = false;
};

// Whether the run has its page template; when it is missing, says so and
// asks the run to stop.
bool vorlageVorhanden(WriterInput& in);

} // namespace qw::writers
