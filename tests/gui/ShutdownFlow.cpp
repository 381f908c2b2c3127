// The built program, its dictionary cache switched on by a real click, is
// closed by real clicks on its side menu's "Beenden": it ends soon,
// normally, and without the message of a task that did not end in time.
// (While a task shows its dimming layer the window takes no clicks, so a
// close during a task is left to the window tests in this process.)

#include "GuiDriver.h"

#include "shell/SideMenu.h"

#include <QCheckBox>
#include <QToolButton>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "close_by_menu: %s %s\n", what, detail.toLocal8Bit().constData());
    return 1;
}

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    qw::gui::waitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
    if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QImage grabForeign(QWidget* any, const QString& window) {
    return any->screen()->grabWindow(WId(window.toULongLong())).toImage();
}

QPoint centreIn(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

bool clickAt(const QString& window, QPoint at) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                        QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                                        QStringLiteral("1")});
    qw::gui::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.state() == QProcess::NotRunning && p.exitCode() == 0;
}

} // namespace

QW_GUI_SCENARIO(close_by_menu) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    // The points to click, from a window of the same code and size here.
    QPoint cacheSwitch, menuButton, quit, spot;
    int spotGray = 0;
    {
        qw::gui::Session replica(folder.path());
        if (!replica.started) return fail("start-up load did not finish");
        auto& w = *replica.window;
        cacheSwitch = centreIn(w.SwitchCacheWBs);
        menuButton = centreIn(w.ButtonHauptmenue);
        // A free spot of the page, to tell the window from its dimming layer.
        spot = QPoint(w.width() / 8, w.height() / 2);
        spotGray = qGray(w.grab().toImage().pixel(spot));
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        quit = centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeBeenden")));
    }

    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    for (const char* name : {"Quillwerk", "Stenografie_Daten.db3", "Stenografie_WB.db3", "Stenografie_WB_Custom.db3"})
        if (!QFile::copy(bin + QLatin1String(name), dir.path() + QLatin1Char('/') + QLatin1String(name)))
            return fail("copy", QLatin1String(name));
    QFile::setPermissions(dir.path() + QStringLiteral("/Quillwerk"), QFile::ReadOwner | QFile::ExeOwner);
    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.start(dir.path() + QStringLiteral("/Quillwerk"), {});
    if (!program.waitForStarted(10000)) return fail("not started");
    auto running = [&] { return program.state() == QProcess::Running; };
    auto stopProgram = [&] {
        program.kill();
        program.waitForFinished();
    };
    QString window;
    qw::gui::waitFor([&] {
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(program.processId()), QStringLiteral("--name"), QStringLiteral("^Quillwerk$")})
                     .section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty() || !running();
    }, 30000);
    if (window.isEmpty()) return stopProgram(), fail("no window");
    // A task (the start-up load, the cache load) dims the window and takes
    // its clicks until it ends; a slow build may need many seconds.
    QWidget probe;
    auto undimmed = [&] {
        const QImage shot = grabForeign(&probe, window);
        return shot.valid(spot) && std::abs(qGray(shot.pixel(spot)) - spotGray) <= 8;
    };
    qw::gui::serve(500);
    if (!qw::gui::waitFor(undimmed, 120000)) return stopProgram(), fail("the start-up load did not end");

    if (!clickAt(window, cacheSwitch)) return stopProgram(), fail("click on the cache switch");
    qw::gui::serve(500);
    if (!qw::gui::waitFor(undimmed, 120000)) return stopProgram(), fail("the cache load did not end");
    if (!clickAt(window, menuButton)) return stopProgram(), fail("click on the menu button");
    qw::gui::serve(300);
    grabForeign(&probe, window).save(out + QStringLiteral("/close_menu.png"));
    QElapsedTimer clock;
    clock.start();
    if (!clickAt(window, quit)) return stopProgram(), fail("click on Beenden");
    if (!qw::gui::waitFor([&] { return !running(); }, 15000)) {
        grabForeign(&probe, window).save(out + QStringLiteral("/close_stuck.png"));
        return stopProgram(), fail("the program did not end", QString::fromLocal8Bit(program.readAllStandardError()));
    }
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    if (program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return fail("the program did not end normally:", errors);
    if (errors.contains(QStringLiteral("nicht beendet"))) return fail("a task did not end in time:", errors);
    std::printf("closed after %lld ms\n", static_cast<long long>(clock.elapsed()));
    return 0;
}
