#pragma once

// Runs the outside validators and renderers (xmllint, rsvg-convert,
// headless Chromium, qpdf, ...) from tests.

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QFile>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qw::test {

struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && exitCode == 0; }
};

inline bool toolInstalled(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// Started with posix_spawn rather than QProcess: QProcess's child runs on
// the parent's memory before its exec, through functions the thread checker
// intercepts, which leaves the checker blind to the parent's locks for the
// rest of the test.
inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 60000) {
    ToolRun r;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return r;
    std::vector<QByteArray> bytes{QFile::encodeName(path)};
    for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) return ::close(out[0]), ::close(out[1]), r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    if (spawned != 0) return ::close(out[0]), ::close(err[0]), r;
    r.started = true;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    QByteArray* sinks[2] = {&r.out, &r.err};
    QElapsedTimer clock;
    clock.start();
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        const int left = int(timeoutMs - clock.elapsed());
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (::poll(fds, 2, left) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        r.err = "timed out";
        return r;
    }
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// xmllint exits 0 even on namespace errors: a clean file prints nothing.
inline ToolRun xmllint(const QString& file) { return runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}); }

// A PNG of an SVG file on a white background.
inline ToolRun rsvgConvert(const QString& svg, const QString& png) {
    return runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg});
}

// A headless Chromium screenshot of a local file, in a fresh profile.
// Scrollbars are hidden, so a page that shows nothing gives a blank picture.
inline ToolRun chromiumScreenshot(const QString& file, const QString& png, const QString& windowSize = QStringLiteral("1000,1400")) {
    QTemporaryDir profile;
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--hide-scrollbars"),
                     QStringLiteral("--user-data-dir=") + profile.path(),
                     QStringLiteral("--window-size=") + windowSize,
                     QStringLiteral("--screenshot=") + png};
    if (geteuid() == 0) args << QStringLiteral("--no-sandbox");
    args << QStringLiteral("file://") + file;
    return runTool(QStringLiteral("chromium"), args, 120000);
}

} // namespace qw::test
