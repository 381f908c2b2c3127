#pragma once

// Runs the outside validators and renderers (xmllint, rsvg-convert,
// headless Chromium, qpdf, ...) from tests.

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <thread>
#include <utility>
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
    bool finished = false;  // ended within the time allowed
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && exitCode == 0; }
};

inline bool toolInstalled(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

// The arguments of a child as posix_spawn takes them.
struct SpawnArgs {
    SpawnArgs(const QString& path, const QStringList& args) {
        bytes.push_back(QFile::encodeName(path));
        for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
        for (QByteArray& b : bytes) argv.push_back(b.data());
        argv.push_back(nullptr);
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> argv;
};

// Children are started with posix_spawn rather than QProcess: QProcess's
// child runs on the parent's memory before its exec, through functions the
// thread checker intercepts, which leaves the checker blind to the parent's
// locks for the rest of the test.
//
// Runs a tool to its end and collects its output; input, when given, is its
// standard input (otherwise it shares the test's).
inline ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 60000,
                       const QByteArray* input = nullptr) {
    ToolRun r;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return r;
    SpawnArgs argv(path, args);
    QTemporaryFile in;
    if (input) {
        if (!in.open() || in.write(*input) != input->size() || !in.flush()) return r;
    }
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) return ::close(out[0]), ::close(out[1]), r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray inName = QFile::encodeName(in.fileName());
    if (input) posix_spawn_file_actions_addopen(&actions, 0, inName.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv.argv[0], &actions, nullptr, argv.argv.data(), environ);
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
    r.finished = true;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A child the test watches while it runs, may kill, and waits for. Its
// standard output and error go to one file; env adds to or replaces
// variables of the test's environment.
class SpawnedChild {
public:
    SpawnedChild(const QString& program, const QStringList& args,
                 const std::vector<std::pair<QByteArray, QByteArray>>& env = {}) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty() || !log_.open()) return;
        SpawnArgs argv(path, args);
        std::vector<QByteArray> vars;
        for (char** e = environ; *e; ++e) {
            const QByteArray var(*e);
            bool replaced = false;
            for (const auto& [name, value] : env) replaced = replaced || var.startsWith(name + '=');
            if (!replaced) vars.push_back(var);
        }
        for (const auto& [name, value] : env) vars.push_back(name + '=' + value);
        std::vector<char*> envp;
        for (QByteArray& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, log_.handle(), 1);
        posix_spawn_file_actions_adddup2(&actions, log_.handle(), 2);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv.argv[0], &actions, nullptr, argv.argv.data(), envp.data()) == 0) pid_ = pid;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~SpawnedChild() {
        if (running()) kill(), waitForEnd(10000);
    }
    SpawnedChild(const SpawnedChild&) = delete;
    SpawnedChild& operator=(const SpawnedChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Reaps the child once it has ended.
    bool running() {
        if (!started() || ended_) return false;
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) ended_ = true, status_ = status;
        return r == 0 || (r < 0 && errno == EINTR);
    }
    void kill() {
        if (running()) ::kill(pid_, SIGKILL);
    }
    bool waitForEnd(int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (running() && clock.elapsed() < timeoutMs) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return started() && ended_;
    }
    // Ended by a signal rather than by exiting.
    bool crashed() const { return ended_ && WIFSIGNALED(status_); }
    int exitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    QByteArray output() const {
        QFile f(log_.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryFile log_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// xmllint exits 0 even on namespace errors: a clean file prints nothing.
inline ToolRun xmllint(const QString& file) { return runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}); }

// A PNG of an SVG file on a white background.
inline ToolRun rsvgConvert(const QString& svg, const QString& png) {
    return runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png, svg});
}

// Headless Chromium on a profile folder, kept off the network it would try
// to reach; its sandbox cannot start as root and is only then switched off.
inline QStringList chromiumHeadlessArgs(const QString& profile) {
    QStringList args{QStringLiteral("--headless"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--disable-background-networking"),
                     QStringLiteral("--disable-component-update"),
                     QStringLiteral("--disable-sync"),
                     QStringLiteral("--user-data-dir=") + profile};
    if (geteuid() == 0) args << QStringLiteral("--no-sandbox");
    return args;
}

// A headless Chromium screenshot of a local file, in a fresh profile.
// Scrollbars are hidden, so a page that shows nothing gives a blank picture.
inline ToolRun chromiumScreenshot(const QString& file, const QString& png, const QString& windowSize = QStringLiteral("1000,1400")) {
    QTemporaryDir profile;
    QStringList args = chromiumHeadlessArgs(profile.path());
    args << QStringLiteral("--hide-scrollbars") << QStringLiteral("--window-size=") + windowSize
         << QStringLiteral("--screenshot=") + png;
    args << QStringLiteral("file://") + file;
    return runTool(QStringLiteral("chromium"), args, 120000);
}

} // namespace qw::test
