#include "support/FullDisk.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qw::test {
namespace {

constexpr int kCannotMount = 77;

// Writes filler until the file system refuses more.
void fill(const QString& folder) {
    const QByteArray path = QDir(folder).filePath(QStringLiteral("filler")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    char block[512];
    std::memset(block, 'x', sizeof block);
    while (::write(fd, block, sizeof block) > 0) {}
    while (::write(fd, block, 1) > 0) {}
    ::close(fd);
}

} // namespace

FullDiskOutcome runOnFullDisk(const std::function<int(const QString& folder)>& body,
                              const std::function<void(const QString& folder)>& beforeFill) {
    FullDiskOutcome out;
    if (::geteuid() != 0) {
        out.skipped = QStringLiteral("full-disk test skipped: needs root to mount a tmpfs");
        return out;
    }
    QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("voll"));
    QDir().mkpath(folder);
    const pid_t pid = ::fork();
    if (pid < 0) {
        out.skipped = QStringLiteral("full-disk test skipped: fork failed");
        return out;
    }
    if (pid == 0) {
        const QByteArray where = folder.toLocal8Bit();
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(kCannotMount);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kCannotMount);
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0) ::_exit(kCannotMount);
        if (beforeFill) beforeFill(folder);
        fill(folder);
        ::_exit(body(folder));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status)) {
        out.code = 128;
        return out;
    }
    out.code = WEXITSTATUS(status);
    if (out.code == kCannotMount) {
        out.code = -1;
        out.skipped = QStringLiteral("full-disk test skipped: this machine cannot mount a private tmpfs");
    }
    return out;
}

} // namespace qw::test
