#include "writers/common/StreamedFile.h"

#include "common/UiPort.h"
#include "writers/common/OutputFile.h"


namespace qw::writers {
namespace {

constexpr qsizetype kBuffer = 1 << 20;

// Unbuffered devices, so a write the file system refuses (a full disk)
// fails here and not silently in a later flush.
bool writeAll(QFileDevice& f, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 n = f.write(data + done, size - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

} // namespace

StreamedFile::StreamedFile(QString path, Head head) : m_path(std::move(path)), m_head(head), m_file(m_path) {
    if (head == Head::AtEnd) {
        const Status s = files::openScratchBeside(m_scratch, m_path, &m_scratchPath);
        m_open = s.ok();
        if (!m_open) fail(s.error());
    } else {
        m_open = m_file.open();
        if (!m_open) fail(m_file.errorString());
    }
    m_buffer.reserve(kBuffer + kBuffer / 4);
}

StreamedFile::~StreamedFile() { cancel(); }

void StreamedFile::fail(const QString& why) {
    if (m_error.isEmpty()) m_error = QStringLiteral("Cannot write %1: %2").arg(m_path, why);
}

void StreamedFile::write(QByteArrayView bytes) {
    if (!ok()) return;
    m_buffer.append(bytes.data(), bytes.size());
    if (m_buffer.size() >= kBuffer) drain();
}

void StreamedFile::writeCrLf(QStringView text) {
    if (!ok()) return;
    appendUtf8CrLf(m_buffer, text, m_crPending);
    if (m_buffer.size() >= kBuffer) drain();
}

void StreamedFile::drain() {
    if (ok()) {
        if (m_head == Head::AtEnd) {
            if (!writeAll(m_scratch, m_buffer.constData(), m_buffer.size())) fail(m_scratch.errorString());
        } else if (!m_file.write(m_buffer)) {
            fail(m_file.errorString());
        }
    }
    if (ok()) m_written += m_buffer.size();
    m_buffer.resize(0);
}

Status StreamedFile::copyBehind(QByteArrayView head) {
    if (!m_file.open()) return Status::failure(m_file.errorString());
    if (!m_file.write(head)) return Status::failure(m_file.errorString());
    if (!m_scratch.seek(0)) return Status::failure(m_scratch.errorString());
    QByteArray chunk(4 * kBuffer, Qt::Uninitialized);
    qint64 copied = 0;
    while (copied < m_written) {
        const qint64 n = m_scratch.read(chunk.data(), chunk.size());
        if (n <= 0) return Status::failure(m_scratch.errorString());
        if (!m_file.write(QByteArrayView(chunk.constData(), n))) return Status::failure(m_file.errorString());
        copied += n;
    }
    QFile::remove(m_scratchPath);
    m_scratch.close();
    return success();
}

Status StreamedFile::commit(QByteArrayView head, UiPort* ui) {
    if (ok() && m_open) drain();
    if (ok() && m_head == Head::AtEnd && m_scratch.size() != m_written)
        fail(QStringLiteral("the file holds %1 of %2 bytes").arg(m_scratch.size()).arg(m_written));
    qint64 total = m_written;
    if (ok() && m_head == Head::AtEnd) {
        total += head.size();
        const Status copied = copyBehind(head);
        if (!copied.ok()) fail(copied.error());
    }
    if (ok() && m_file.written() != total)
        fail(QStringLiteral("the file holds %1 of %2 bytes").arg(m_file.written()).arg(total));
    if (!ok()) {
        cancel();
        return Status::failure(m_error);
    }
    m_open = false;
    Status result = Status::failure(QStringLiteral("Das Programm wird beendet."));
    auto replace = [&] {
        const Status s = m_file.commit();
        result = s.ok() ? success() : Status::failure(QStringLiteral("Cannot write %1: %2").arg(m_path, s.error()));
    };
    if (ui) ui->runOnMain(replace);
    else replace();
    if (!result.ok()) cancel();
    return result;
}

void StreamedFile::cancel() {
    if (m_scratch.isOpen()) {
        QFile::remove(m_scratchPath);
        m_scratch.close();
    }
    m_file.cancel();
    m_open = false;
}

} // namespace qw::writers
