#pragma once

#include "common/Files.h"
#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

namespace qw { class UiPort; }

namespace qw::writers {

// A document written to its file while it is made. The bytes go through a
// buffer into a temporary file beside the target, which replaces the target
// only when every byte was written; a file dropped before that leaves no
// trace and the earlier file as it was, and scratch files that a killed run
// left beside the target are removed when the next one starts. The first failed write (a full disk)
// is kept as the error and later writes are ignored.
//
// A document whose head holds values known only at the end (page counts,
// sizes) is opened with HeadAtEnd: its body goes to a scratch file and is
// copied behind the head when saved.
class StreamedFile {
public:
    enum class Head { None, AtEnd };

    explicit StreamedFile(QString path, Head head = Head::None);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    // Bytes of the body so far.
    qint64 size() const { return m_written + m_buffer.size(); }

    void write(QByteArrayView bytes);
    // The text as UTF-8 with CR LF line ends (see appendUtf8CrLf).
    void writeCrLf(QStringView text);

    // Writes the rest (after the head, with HeadAtEnd) and replaces the
    // target; the first error otherwise. With a UI port the replacing runs
    // on the main thread.
    Status commit(QByteArrayView head = {}, UiPort* ui = nullptr);
    // Drops the temporary files.
    void cancel();

private:
    void drain();
    void fail(const QString& why);
    Status copyBehind(QByteArrayView head);

    QString m_path;
    Head m_head;
    files::ReplacingFile m_file;   // the new target
    QFile m_scratch;    // the body, with HeadAtEnd
    QString m_scratchPath;
    QByteArray m_buffer;
    qint64 m_written = 0;
    QString m_error;
    bool m_crPending = false;
    bool m_open = false;
};

} // namespace qw::writers
