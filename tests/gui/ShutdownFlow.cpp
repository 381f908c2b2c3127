// The built program, its dictionary cache switched on by a real click, is
// closed by real clicks on its side menu's "Beenden": it ends soon,
// normally, and without the message of a task that did not end in time.
// (While a task shows its dimming layer the window takes no clicks, so a
// close during a task is left to the window tests in this process.)

#include "GuiDriver.h"

#include "shell/SideMenu.h"

#include <QCheckBox>
#include <QToolButton>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <cstdio>

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "close_by_menu: %s %s\n", what, detail.toLocal8Bit().constData());
    return 1;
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
        cacheSwitch = qw::gui::centreIn(w.SwitchCacheWBs);
        menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
        // A free spot of the page, to tell the window from its dimming layer.
        spot = QPoint(w.width() / 8, w.height() / 2);
        spotGray = qGray(w.grab().toImage().pixel(spot));
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        quit = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeBeenden")));
    }

    qw::gui::BuiltProgram program;
    if (const QString failed = program.start(); !failed.isEmpty()) return fail("start:", failed);
    if (!program.findWindow(30000)) return program.stop(), fail("no window");
    // A task (the start-up load, the cache load) dims the window and takes
    // its clicks until it ends; a slow build may need many seconds.
    qw::gui::serve(500);
    if (!program.waitUndimmed(spot, spotGray, 120000)) return program.stop(), fail("the start-up load did not end");

    if (!program.clickAt(cacheSwitch)) return program.stop(), fail("click on the cache switch");
    qw::gui::serve(500);
    if (!program.waitUndimmed(spot, spotGray, 120000)) return program.stop(), fail("the cache load did not end");
    if (!program.clickAt(menuButton)) return program.stop(), fail("click on the menu button");
    qw::gui::serve(300);
    program.grab().save(out + QStringLiteral("/close_menu.png"));
    QElapsedTimer clock;
    clock.start();
    if (!program.clickAt(quit)) return program.stop(), fail("click on Beenden");
    if (!qw::gui::waitFor([&] { return !program.running(); }, 15000)) {
        program.grab().save(out + QStringLiteral("/close_stuck.png"));
        const QString errors = program.errors();
        return program.stop(), fail("the program did not end", errors);
    }
    const QString errors = program.errors();
    if (program.process().exitStatus() != QProcess::NormalExit || program.process().exitCode() != 0)
        return fail("the program did not end normally:", errors);
    if (errors.contains(QStringLiteral("nicht beendet"))) return fail("a task did not end in time:", errors);
    std::printf("closed after %lld ms\n", static_cast<long long>(clock.elapsed()));
    return 0;
}
