#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

namespace qw { class UiPort; }

namespace qw::writers {

// A document saved while it is made. The body goes, as it comes, to a
// temporary file beside the target; the head, which may hold values known
// only at the end, is put in front when the whole is saved. The target is
// replaced (a new file renamed over it, on the main thread) only when every
// byte was written; every other end removes the temporary files and leaves
// the earlier file as it was. A write the disk refuses throws Failure.
class StreamedFile {
public:
    explicit StreamedFile(QString path);
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    // Creates the temporary body file; throws Failure when it cannot.
    void open();
    void write(QByteArrayView bytes);
    // Bytes of the body so far.
    qint64 size() const { return m_size; }
    // The head, then the body, into the target.
    Status save(UiPort& ui, QByteArrayView head);

    const QString& path() const { return m_path; }

private:
    void flush();
    [[noreturn]] void fail(const QString& why) const;

    QString m_path;
    QFile m_body;
    QByteArray m_buffer;
    qint64 m_size = 0;
};

} // namespace qw::writers
