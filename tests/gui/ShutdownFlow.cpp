// The built program, its dictionary cache switched on by a real click, is
// closed by real clicks on its side menu's "Beenden": it ends soon,
// normally, and without the message of a task that did not end in time.
// (While a task shows its dimming layer the window takes no clicks, so a
// close during a task is left to the window tests in this process.)

#include "GuiDriver.h"

#include "shell/SideMenu.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QToolButton>

#include <cstdio>

using namespace qw::test;

TEST(Gui, CloseByMenu) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    // The points to click, from a window of the same code and size here.
    QPoint cacheSwitch, menuButton, quit, spot;
    int spotGray = 0;
    {
        qw::gui::Session replica(folder.path());
        ASSERT_TRUE(replica.started) << "start-up load did not finish";
        auto& w = *replica.window;
        cacheSwitch = qw::gui::centreIn(SwitchCacheWBs(w));
        menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
        // A free spot of the page, to tell the window from its dimming layer.
        spot = QPoint(w.width() / 8, w.height() / 2);
        spotGray = qGray(w.grab().toImage().pixel(spot));
        MultiViewKlappmenue(w)->showMaster();
        quit = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeBeenden")));
    }

    qw::gui::BuiltProgram program;
    const QString failed = program.start();
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    ASSERT_TRUE(program.findWindow(30000)) << "no window";
    // A task (the start-up load, the cache load) dims the window and takes
    // its clicks until it ends; a slow build may need many seconds. A load
    // quicker than a look at the window is never seen dimmed.
    program.waitDimmed(spot, spotGray, 3000);
    ASSERT_TRUE(program.waitUndimmed(spot, spotGray, 120000)) << "the start-up load did not end";

    ASSERT_TRUE(program.clickAt(cacheSwitch)) << "click on the cache switch";
    program.waitDimmed(spot, spotGray, 3000);
    ASSERT_TRUE(program.waitUndimmed(spot, spotGray, 120000)) << "the cache load did not end";
    const QImage page = program.waitSettled();
    ASSERT_TRUE(program.clickAt(menuButton)) << "click on the menu button";
    program.waitChanged(page, 5000).save(qw::gui::shot(QStringLiteral("close_menu.png")));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(program.clickAt(quit)) << "click on Beenden";
    if (!qw::gui::waitUntil([&] { return !program.running(); }, 15000)) {
        program.grab().save(qw::gui::shot(QStringLiteral("close_stuck.png")));
        const QString errors = program.errors();
        program.stop();
        FAIL() << "the program did not end: " << qPrintable(errors);
    }
    const QString errors = program.errors();
    EXPECT_TRUE(program.process().exitStatus() == QProcess::NormalExit && program.process().exitCode() == 0)
        << "the program did not end normally: " << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QStringLiteral("nicht beendet"))) << "a task did not end in time: " << qPrintable(errors);
    std::printf("closed after %lld ms\n", static_cast<long long>(clock.elapsed()));
}
