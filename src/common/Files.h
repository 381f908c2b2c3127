#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qw::files {

// A new version of a file. The bytes go, unbuffered, into a hidden scratch
// file beside the target (".<name>.<8 hex digits>.part") that replaces the
// target only when commit() finds every byte written; until then, and after
// any failure, the target stays as it was. While open the scratch file holds
// an advisory lock, so a later writer can tell it from one that a killed
// process left behind: opening first removes such stale scratch files of the
// same target.
class ReplacingFile {
public:
    explicit ReplacingFile(QString target);
    ~ReplacingFile();  // drops the scratch file unless committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    bool isOpen() const { return m_file.isOpen(); }
    // Every byte, or false (and the first failure kept).
    bool write(QByteArrayView bytes);
    // Bytes written so far.
    qint64 written() const { return m_written; }
    // Checks that the scratch file holds every byte written, flushes it to
    // disk and renames it over the target.
    Status commit();
    void cancel();

    const QString& target() const { return m_target; }
    // Why the last step failed.
    QString errorString() const { return m_error; }

private:
    void fail(const QString& why);

    QString m_target;
    QString m_scratchPath;
    QFile m_file;
    qint64 m_written = 0;
    QString m_error;
};

// Opens a new scratch file beside target (ReadWrite, unbuffered, locked as
// ReplacingFile's is) under a name of the pattern above, given in path (the
// file, opened on its handle, does not know its name). Removing it is the
// caller's.
Status openScratchBeside(QFile& file, const QString& target, QString* path);

// Removes the scratch files of target that no live writer holds: those a
// killed process left.
void removeStaleScratch(const QString& target);

// Writes the bytes through a ReplacingFile, so a failed write never leaves
// half a file.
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

// Opens a document to read: only an existing regular file, never a folder,
// a pipe or a device (which could block the reader). The reason in German
// when it cannot.
Status openPlainFile(QFile& file, const QString& path);

// The reason of a failed file operation in German, for the common causes.
QString reasonOf(int error);

} // namespace qw::files
