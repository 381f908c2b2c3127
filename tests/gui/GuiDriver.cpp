#include "GuiDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

namespace qw::gui {

void serve(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool waitFor(const std::function<bool()>& cond, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return cond();
}

struct ProgramFolder::Impl {
    QTemporaryDir dir;
    bool ok = false;
};

ProgramFolder::ProgramFolder(test::MainDictionary main) : m_impl(std::make_unique<Impl>()) {
    m_impl->ok = m_impl->dir.isValid() && test::copyBundledDatabases(path(), main).ok();
}

ProgramFolder::~ProgramFolder() = default;

QString ProgramFolder::path() const { return m_impl->dir.path() + QLatin1Char('/'); }

bool ProgramFolder::valid() const { return m_impl->ok; }

bool XInput::run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The program keeps handling events while xdotool works.
    if (!waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("xdotool %1: timed out").arg(args.join(QLatin1Char(' ')));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("xdotool %1: %2").arg(args.join(QLatin1Char(' ')),
                                                       QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    // Let the program read what the X server delivered.
    serve(60);
    return true;
}

bool XInput::focus(QWidget* window) {
    window->raise();
    serve(50);
    return run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->window()->winId())});
}

static QPoint globalPoint(QWidget* widget, QPoint at) {
    if (at.x() < 0 || at.y() < 0) at = widget->rect().center();
    return widget->mapToGlobal(at);
}

bool XInput::click(QWidget* widget, QPoint at, int button) {
    const QPoint g = globalPoint(widget, at);
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QString::number(button)});
}

bool XInput::doubleClick(QWidget* widget, QPoint at) {
    const QPoint g = globalPoint(widget, at);
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                QStringLiteral("80"), QStringLiteral("1")});
}

bool XInput::key(const QString& keys) {
    return run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
}

bool XInput::type(const QString& text) {
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool screenshot(QWidget* window, const QString& path) {
    serve(300);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QPixmap shot = window->screen()->grabWindow(window->window()->winId());
    return !shot.isNull() && shot.save(path);
}

Session::Session(const QString& programFolder) {
    dialogs.allowDefaultAnswers(true);
    shell::AppContext ctx;
    ctx.programFolder = programFolder;
    ctx.dialogs = &dialogs;
    window = std::make_unique<shell::MainWindow>(ctx);
    window->resize(1060, 628);
    window->show();
    started = waitFor([&] { return window->StartupTasks[0].isFinished(); }, 30000);
    serve(200);
}

Session::~Session() {
    window.reset();
    serve(50);
}

} // namespace qw::gui
