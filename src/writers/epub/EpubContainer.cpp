#include "writers/epub/EpubContainer.h"

#include "common/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace qw::writers::epub {
namespace {

const QString kMimetype = QStringLiteral("mimetype");

bool isMimetype(const QString& name) { return name == kMimetype; }

Result<std::vector<BookEntry>> collect(const QString& folder) {
    using R = Result<std::vector<BookEntry>>;
    const QDir root(folder);
    if (!root.exists()) return R::failure(QStringLiteral("Cannot read %1").arg(folder));
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) names << root.relativeFilePath(it.next());
    if (!names.contains(kMimetype)) return R::failure(QStringLiteral("Cannot read %1").arg(root.filePath(kMimetype)));
    std::vector<BookEntry> entries;
    for (const QString& name : names) {
        auto bytes = files::readAll(root.filePath(name));
        if (!bytes.ok()) return R::failure(bytes.error());
        BookEntry e;
        e.name = QDir::fromNativeSeparators(name);
        if (isMimetype(e.name)) {
            e.stored = std::move(bytes).value();
        } else {
            auto d = deflateAll(bytes.value(), QThread::idealThreadCount());
            if (!d.ok()) return R::failure(d.error());
            e.deflated = std::move(d).value();
        }
        entries.push_back(std::move(e));
    }
    orderEntries(entries);
    return entries;
}

QString zipError(zip_t* za) { return QString::fromUtf8(zip_strerror(za)); }

zip_uint64_t compressedSize(const BookEntry& e) {
    return e.spill ? e.compressedSize : zip_uint64_t(e.deflated.data.size());
}

// A source of data compressed beforehand: libzip copies it as it stands.
struct Precompressed {
    const BookEntry* e = nullptr;
    zip_uint64_t at = 0;
    time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t precompressedSource(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* p = static_cast<Precompressed*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN: p->at = 0; return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min<zip_uint64_t>(len, compressedSize(*p->e) - p->at);
        if (n == 0) return 0;
        if (p->e->spill) {
            const qint64 got = p->e->spill->read(p->e->spillAt + p->at, static_cast<char*>(data), n);
            if (got <= 0) {
                // A spill file cut short reads as an error too, never as the end.
                zip_error_set(&p->error, ZIP_ER_READ, got < 0 ? errno : EIO);
                return -1;
            }
            p->at += zip_uint64_t(got);
            return zip_int64_t(got);
        }
        memcpy(data, p->e->deflated.data.constData() + p->at, size_t(n));
        p->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = p->e->deflated.size;
        st->comp_size = compressedSize(*p->e);
        st->crc = p->e->deflated.crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->mtime = p->mtime;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                    ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&p->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&p->error);
        delete p;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&p->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

Status write(const QString& zipPath, const std::vector<BookEntry>& entries) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QStringLiteral("%1: %2").arg(zipPath, QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return Status::failure(text);
    }
    const time_t now = time(nullptr);
    for (const BookEntry& e : entries) {
        const bool stored = isMimetype(e.name);
        zip_source_t* source = nullptr;
        if (stored) {
            source = zip_source_buffer(za, e.stored.constData(), zip_uint64_t(e.stored.size()), 0);
        } else {
            auto* state = new Precompressed;
            state->e = &e;
            state->mtime = now;
            zip_error_init(&state->error);
            source = zip_source_function(za, precompressedSource, state);
            if (!source) {
                zip_error_fini(&state->error);
                delete state;
            }
        }
        if (!source) {
            const QString text = zipError(za);
            zip_discard(za);
            return Status::failure(text);
        }
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = zip_file_add(za, name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            const QString text = zipError(za);
            zip_source_free(source);
            zip_discard(za);
            return Status::failure(text);
        }
        if (stored && zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0) {
            const QString text = zipError(za);
            zip_discard(za);
            return Status::failure(text);
        }
    }
    if (zip_close(za) < 0) {
        const QString text = zipError(za);
        zip_discard(za);
        return Status::failure(text);
    }
    return success();
}

} // namespace

SpillFile::~SpillFile() { remove(); }

Status SpillFile::open(const QString& path) {
    remove();
    m_path = path;
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        m_path.clear();
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    m_size = 0;
    return success();
}

Result<quint64> SpillFile::append(QByteArrayView bytes) {
    using R = Result<quint64>;
    if (m_fd < 0) return R::failure(QStringLiteral("Cannot write %1: not open").arg(m_path));
    const quint64 at = m_size;
    const char* from = bytes.data();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, from, left, off_t(m_size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const QString why = QString::fromLocal8Bit(strerror(n < 0 ? errno : ENOSPC));
            return R::failure(QStringLiteral("Cannot write %1: %2").arg(m_path, why));
        }
        from += n;
        left -= size_t(n);
        m_size += quint64(n);
    }
    return at;
}

qint64 SpillFile::read(quint64 offset, char* into, quint64 len) const {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::pread(m_fd, into, size_t(len), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        return qint64(n);
    }
}

void SpillFile::remove() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty()) ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    m_size = 0;
}

Status spillEntry(BookEntry& e, SpillFile& spill) {
    auto at = spill.append(e.deflated.data);
    if (!at.ok()) return Status::failure(at.error());
    e.spill = &spill;
    e.spillAt = at.value();
    e.compressedSize = quint64(e.deflated.data.size());
    e.deflated.data = QByteArray();
    return success();
}

void orderEntries(std::vector<BookEntry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const BookEntry& a, const BookEntry& b) {
        if (isMimetype(a.name) != isMimetype(b.name)) return isMimetype(a.name);
        return a.name < b.name;
    });
}

Status EPUB_ZipDateiVerzeichnis(const QString& zipPath, const QString& folder) {
    auto entries = collect(folder);
    if (!entries.ok()) return Status::failure(entries.error());
    return EPUB_ZipEintraege(zipPath, entries.value());
}

Status EPUB_ZipEintraege(const QString& zipPath, const std::vector<BookEntry>& entries) {
    // Built beside the target and moved over it whole, so the old book stays
    // until the new one is complete.
    const QString aside = zipPath + QStringLiteral(".~neu");
    if (QFileInfo(aside).isFile()) QFile::remove(aside);
    const Status written = write(aside, entries);
    if (!written.ok()) {
        if (QFileInfo(aside).isFile()) QFile::remove(aside);
        return written;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(aside).toStdString()),
                            std::filesystem::path(QFile::encodeName(zipPath).toStdString()), ec);
    if (ec) {
        QFile::remove(aside);
        return Status::failure(QStringLiteral("Cannot replace %1: %2").arg(zipPath, QString::fromLocal8Bit(ec.message())));
    }
    return success();
}

} // namespace qw::writers::epub
