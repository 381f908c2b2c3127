#include "writers/common/StreamedFile.h"

#include "common/UiPort.h"
#include "writers/common/OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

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

bool openScratch(QFile& f, const QString& target) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        f.setFileName(info.dir().filePath(name));
        if (f.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) return true;
        if (!QFileInfo::exists(f.fileName())) return false;
    }
    return false;
}

} // namespace

StreamedFile::StreamedFile(QString path, Head head) : m_path(std::move(path)), m_head(head), m_file(m_path) {
    m_open = head == Head::AtEnd ? openScratch(m_scratch, m_path)
                                 : m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!m_open) fail(head == Head::AtEnd ? m_scratch.errorString() : m_file.errorString());
    m_buffer.reserve(kBuffer + kBuffer / 4);
}

StreamedFile::~StreamedFile() { cancel(); }

QFileDevice& StreamedFile::out() { return m_head == Head::AtEnd ? static_cast<QFileDevice&>(m_scratch) : m_file; }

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
    if (ok() && !writeAll(out(), m_buffer.constData(), m_buffer.size())) fail(out().errorString());
    if (ok()) m_written += m_buffer.size();
    m_buffer.resize(0);
}

Status StreamedFile::copyBehind(QByteArrayView head) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return Status::failure(m_file.errorString());
    if (!writeAll(m_file, head.data(), head.size())) return Status::failure(m_file.errorString());
    if (!m_scratch.seek(0)) return Status::failure(m_scratch.errorString());
    QByteArray chunk(4 * kBuffer, Qt::Uninitialized);
    qint64 copied = 0;
    while (copied < m_written) {
        const qint64 n = m_scratch.read(chunk.data(), chunk.size());
        if (n <= 0) return Status::failure(m_scratch.errorString());
        if (!writeAll(m_file, chunk.constData(), n)) return Status::failure(m_file.errorString());
        copied += n;
    }
    m_scratch.close();
    m_scratch.remove();
    return success();
}

Status StreamedFile::commit(QByteArrayView head, UiPort* ui) {
    if (ok() && m_open) drain();
    if (ok() && out().size() != m_written)
        fail(QStringLiteral("the file holds %1 of %2 bytes").arg(out().size()).arg(m_written));
    qint64 total = m_written;
    if (ok() && m_head == Head::AtEnd) {
        total += head.size();
        const Status copied = copyBehind(head);
        if (!copied.ok()) fail(copied.error());
    }
    if (ok() && (!m_file.flush() || m_file.error() != QFileDevice::NoError)) fail(m_file.errorString());
    if (ok() && m_file.size() != total)
        fail(QStringLiteral("the file holds %1 of %2 bytes").arg(m_file.size()).arg(total));
    if (!ok()) {
        cancel();
        return Status::failure(m_error);
    }
    m_open = false;
    Status result = Status::failure(QStringLiteral("Das Programm wird beendet."));
    auto replace = [&] {
        result = m_file.commit() ? success()
                                 : Status::failure(QStringLiteral("Cannot write %1: %2").arg(m_path, m_file.errorString()));
    };
    if (ui) ui->runOnMain(replace);
    else replace();
    if (!result.ok()) cancel();
    return result;
}

void StreamedFile::cancel() {
    if (m_scratch.isOpen()) {
        m_scratch.close();
        m_scratch.remove();
    }
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit();  // with writing cancelled this only removes the temporary file
    }
    m_open = false;
}

} // namespace qw::writers
