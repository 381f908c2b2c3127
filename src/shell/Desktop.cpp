#include "shell/Desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTranslator>
#include <QUrl>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

extern char** environ;

namespace qw::shell {

bool prepareDesktopProcess() {
    if (::geteuid() != 0) return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::fprintf(stderr, "Quillwerk: läuft als root; die Sandbox der eingebetteten Vorschau ist abgeschaltet.\n");
    return true;
}

namespace {

void crashed(int sig) {
    // Only async-signal-safe calls here.
    const char* text = "Quillwerk: das Programm ist unerwartet beendet worden (Signal ";
    ssize_t ignored = ::write(2, text, std::strlen(text));
    char digits[4] = {char('0' + sig / 10 % 10), char('0' + sig % 10), ')', '\n'};
    ignored = ::write(2, sig >= 10 ? digits : digits + 1, sig >= 10 ? 4 : 3);
    (void)ignored;
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

void reportUnexpectedEnds() {
    std::set_terminate([] {
        const char* what = "ohne Angabe";
        try {
            if (auto e = std::current_exception()) std::rethrow_exception(e);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "Quillwerk: das Programm ist unerwartet beendet worden: %s\n", what);
        std::fflush(stderr);
        std::abort();
    });
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) std::signal(sig, crashed);
}

bool installGermanTranslations(QCoreApplication& app) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* name : {"qtbase_de", "qtwebengine_de"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QLatin1String(name), dir)) {
            QCoreApplication::installTranslator(t);
            any = true;
        } else {
            delete t;
        }
    }
    return any;
}

void setUpApplication(QCoreApplication& app) {
    QApplication::setStyle(QStringLiteral("Fusion"));
    installGermanTranslations(app);
}

QString openFailedMessage(const QString& fileOrUrl) {
    if (fileOrUrl.contains(QStringLiteral("://")))
        return QStringLiteral("Die Seite konnte nicht geöffnet werden. Adresse:\n") + fileOrUrl;
    return QStringLiteral("Für diese Datei ist kein Programm zum Öffnen eingerichtet. Sie wurde gespeichert unter:\n") +
           QDir::toNativeSeparators(fileOrUrl);
}

DesktopOpener::DesktopOpener() : m_stopFd(::eventfd(0, EFD_CLOEXEC)) {
    m_watchers.setCancelAction([this] {
        const std::uint64_t one = 1;
        if (m_stopFd >= 0) (void)!::write(m_stopFd, &one, sizeof one);
    });
}

DesktopOpener::~DesktopOpener() {
    m_watchers.cancel();
    m_watchers.wait();
    if (m_stopFd >= 0) ::close(m_stopFd);
}

namespace {

// Waits for the opener to end, or for the owner's end (false then: the
// opener is left to itself).
bool waitForOpener(pid_t pid, int stopFd, int& status) {
    const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd >= 0 && stopFd >= 0) {
        pollfd fds[2] = {{pidFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        int n = 0;
        while ((n = ::poll(fds, 2, -1)) < 0 && errno == EINTR) {
        }
        ::close(pidFd);
        if (n > 0 && (fds[1].revents & POLLIN)) return false;
    } else if (pidFd >= 0) {
        ::close(pidFd);
    }
    return ::waitpid(pid, &status, 0) == pid;
}

} // namespace

void DesktopOpener::open(const QString& fileOrUrl, QObject* context, std::function<void(const QString&)> failed) {
    const bool isUrl = fileOrUrl.contains(QStringLiteral("://"));
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        const QUrl url = isUrl ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
        if (!QDesktopServices::openUrl(url) && failed) failed(openFailedMessage(fileOrUrl));
        return;
    }
    const QByteArray exe = opener.toLocal8Bit();
    const QByteArray arg = fileOrUrl.toLocal8Bit();
    QPointer<QObject> guard(context);
    const int stopFd = m_stopFd;
    m_watchers.start([exe, arg, guard, failed, fileOrUrl, stopFd] {
        char* argv[] = {const_cast<char*>(exe.constData()), const_cast<char*>(arg.constData()), nullptr};
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawn(&pid, exe.constData(), nullptr, nullptr, argv, environ) == 0) {
            if (!waitForOpener(pid, stopFd, status)) return;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        }
        if (!failed) return;
        const QString message = openFailedMessage(fileOrUrl);
        if (QObject* c = guard.data())
            QMetaObject::invokeMethod(c, [guard, failed, message] { if (guard) failed(message); }, Qt::QueuedConnection);
    });
}

} // namespace qw::shell
