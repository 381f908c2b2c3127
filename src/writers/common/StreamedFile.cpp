#include "writers/common/StreamedFile.h"

#include "common/UiPort.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace qw::writers {
namespace {

constexpr qsizetype kBuffer = 1 << 20;

// Unbuffered writes, so a write the file system refuses (a full disk)
// fails here and not silently later.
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

StreamedFile::StreamedFile(QString path) : m_path(std::move(path)) {}

StreamedFile::~StreamedFile() {
    if (m_body.isOpen()) {
        m_body.close();
        m_body.remove();
    }
}

void StreamedFile::fail(const QString& why) const {
    throw Failure(QStringLiteral("Cannot write %1: %2").arg(m_path, why));
}

void StreamedFile::open() {
    const QFileInfo target(m_path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.part")
                                 .arg(target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_body.setFileName(target.dir().filePath(name));
        if (m_body.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_buffer.reserve(kBuffer);
            return;
        }
        if (m_body.error() != QFileDevice::OpenError || QFileInfo::exists(m_body.fileName()) == false) break;
    }
    fail(m_body.errorString());
}

void StreamedFile::write(QByteArrayView bytes) {
    m_size += bytes.size();
    if (m_buffer.size() + bytes.size() <= kBuffer) {
        m_buffer.append(bytes.data(), bytes.size());
        return;
    }
    flush();
    if (bytes.size() >= kBuffer) {
        if (!writeAll(m_body, bytes.data(), bytes.size())) fail(m_body.errorString());
    } else {
        m_buffer.append(bytes.data(), bytes.size());
    }
}

void StreamedFile::flush() {
    if (m_buffer.isEmpty()) return;
    if (!writeAll(m_body, m_buffer.constData(), m_buffer.size())) fail(m_body.errorString());
    m_buffer.clear();
}

Status StreamedFile::save(UiPort& ui, QByteArrayView head) {
    auto failure = [&](const QString& why) { return Status::failure(QStringLiteral("Cannot write %1: %2").arg(m_path, why)); };
    try {
        flush();
    } catch (const Failure& f) {
        return Status::failure(f.message());
    }
    if (m_body.size() != m_size)
        return failure(QStringLiteral("the file holds %1 of %2 bytes").arg(m_body.size()).arg(m_size));
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failure(f.errorString());
    auto cancel = [&](const QString& why) {
        f.cancelWriting();
        return failure(why);
    };
    if (!writeAll(f, head.data(), head.size())) return cancel(f.errorString());
    if (!m_body.seek(0)) return cancel(m_body.errorString());
    QByteArray chunk(4 * kBuffer, Qt::Uninitialized);
    qint64 copied = 0;
    while (copied < m_size) {
        const qint64 n = m_body.read(chunk.data(), chunk.size());
        if (n <= 0) return cancel(m_body.errorString());
        if (!writeAll(f, chunk.constData(), n)) return cancel(f.errorString());
        copied += n;
    }
    const qint64 total = head.size() + m_size;
    if (!f.flush() || f.error() != QFileDevice::NoError) return cancel(f.errorString());
    if (f.size() != total) return cancel(QStringLiteral("the file holds %1 of %2 bytes").arg(f.size()).arg(total));
    m_body.close();
    m_body.remove();
    Status result = Status::failure(QStringLiteral("Das Programm wird beendet."));
    ui.runOnMain([&] {
        result = f.commit() ? success() : failure(f.errorString());
    });
    return result;
}

} // namespace qw::writers
