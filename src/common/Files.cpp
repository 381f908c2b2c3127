#include "common/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qw::files {

namespace {

QString scratchPrefix(const QString& targetName) { return QLatin1Char('.') + targetName + QLatin1Char('.'); }

bool isScratchOf(const QString& name, const QString& targetName) {
    const QString prefix = scratchPrefix(targetName);
    const QString suffix = QStringLiteral(".part");
    if (!name.startsWith(prefix) || !name.endsWith(suffix)) return false;
    const QStringView middle = QStringView(name).mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (middle.size() != 8) return false;
    for (const QChar c : middle)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f'))) return false;
    return true;
}

// A new scratch file beside the target, locked; -1 with errno set when none
// can be made.
int createScratch(const QString& target, QString* path) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        *path = info.dir().filePath(
            scratchPrefix(info.fileName()) +
            QStringLiteral("%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const QByteArray native = QFile::encodeName(*path);
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            ::unlink(native.constData());
            errno = e;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// The file a target names: a symbolic link is written through.
QString resolved(const QString& target) {
    const QFileInfo info(target);
    return info.isSymLink() ? info.symLinkTarget() : target;
}

} // namespace

QString reasonOf(int error) {
    switch (error) {
    case ENOSPC: return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT: return QStringLiteral("Das Speicherkontingent auf dem Datenträger ist erschöpft.");
    case EFBIG: return QStringLiteral("Die Datei wird für den Datenträger zu groß.");
    case EACCES:
    case EPERM: return QStringLiteral("Die Berechtigung fehlt.");
    case EROFS: return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT: return QStringLiteral("Der Ordner oder die Datei fehlt.");
    case ENOTDIR: return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR: return QStringLiteral("Das Ziel ist ein Ordner.");
    case EIO: return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

void removeStaleScratch(const QString& target) {
    const QFileInfo info(resolved(target));
    const QDir dir = info.dir();
    const QString name = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        if (!isScratchOf(entry, name)) continue;
        const QByteArray native = QFile::encodeName(dir.filePath(entry));
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only a plain file nobody holds: a live writer keeps its lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(native.constData());
        ::close(fd);
    }
}

Status openScratchBeside(QFile& file, const QString& target, QString* path) {
    removeStaleScratch(target);
    const int fd = createScratch(resolved(target), path);
    if (fd < 0) return Status::failure(reasonOf(errno));
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        const QString why = file.errorString();
        ::close(fd);
        QFile::remove(*path);
        return Status::failure(why);
    }
    return success();
}

// ------------------------------------------------------------ ReplacingFile

ReplacingFile::ReplacingFile(QString target) : m_target(std::move(target)) {}

ReplacingFile::~ReplacingFile() { cancel(); }

void ReplacingFile::fail(const QString& why) {
    if (m_error.isEmpty()) m_error = why;
}

bool ReplacingFile::open() {
    cancel();
    m_error.clear();
    m_written = 0;
    const QString target = resolved(m_target);
    removeStaleScratch(target);
    QString path;
    const int fd = createScratch(target, &path);
    if (fd < 0) {
        fail(reasonOf(errno));
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    m_scratchPath = path;
    if (!m_file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        fail(m_file.errorString());
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

bool ReplacingFile::write(QByteArrayView bytes) {
    if (!m_error.isEmpty() || !m_file.isOpen()) {
        fail(QStringLiteral("Die Datei ist nicht geöffnet."));
        return false;
    }
    const int fd = m_file.handle();
    const char* p = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qint64>(left, qint64(1) << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(reasonOf(n < 0 ? errno : ENOSPC));
            return false;
        }
        p += n;
        left -= n;
        m_written += n;
    }
    return true;
}

Status ReplacingFile::commit() {
    if (!m_file.isOpen()) fail(QStringLiteral("Die Datei ist nicht geöffnet."));
    if (m_error.isEmpty()) {
        const int fd = m_file.handle();
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            fail(reasonOf(errno));
        else if (qint64(st.st_size) != m_written)
            fail(QStringLiteral("Die Datei enthält %1 von %2 Bytes.").arg(qint64(st.st_size)).arg(m_written));
        else if (::fsync(fd) != 0)
            fail(reasonOf(errno));
    }
    if (!m_error.isEmpty()) {
        cancel();
        return Status::failure(m_error);
    }
    // Renamed while still locked, so no other writer takes it for stale.
    const QString& scratch = m_scratchPath;
    const bool renamed =
        ::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(resolved(m_target)).constData()) == 0;
    if (!renamed) {
        fail(reasonOf(errno));
        ::unlink(QFile::encodeName(scratch).constData());
    }
    m_file.close();
    return renamed ? success() : Status::failure(m_error);
}

void ReplacingFile::cancel() {
    if (!m_file.isOpen()) return;
    ::unlink(QFile::encodeName(m_scratchPath).constData());
    m_file.close();
}

Status saveAtomically(const QString& path, const QByteArray& bytes) {
    ReplacingFile f(path);
    if (!f.open() || !f.write(bytes))
        return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    const Status s = f.commit();
    if (!s.ok()) return Status::failure(QStringLiteral("Cannot write %1: %2").arg(path, s.error()));
    return success();
}

QByteArray utf8WithBom(const QString& text) {
    QByteArray out("\xEF\xBB\xBF");
    out += text.toUtf8();
    return out;
}

QString linesWithCrLf(const QStringList& lines) {
    QString out;
    qsizetype size = 0;
    for (const QString& l : lines) size += l.size() + 2;
    out.reserve(size);
    for (const QString& l : lines) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString withCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

Status saveUtf8Bom(const QString& path, const QString& text) {
    return saveAtomically(path, utf8WithBom(text));
}

Result<QByteArray> readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

Status openPlainFile(QFile& file, const QString& path) {
    // Opened without waiting (a pipe would block until a writer comes),
    // then checked on the open file itself.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Status::failure(reasonOf(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return Status::failure(folder ? reasonOf(EISDIR) : QStringLiteral("Das ist keine gewöhnliche Datei."));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Status::failure(file.errorString());
    }
    return success();
}

} // namespace qw::files
