#include "ShellFakes.h"

#include "shell/ProgressOverlay.h"
#include "shell/SideMenu.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

using namespace qw;
using namespace qw::test;

TEST(Progress, PanelFromAWorkerBlocksClicksAndEscCancels) {
    ShellFixture f;
    auto w = f.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QW_WAIT_FOR(f.store->startupDone);
    auto* panel = PanelProgress(*w);
    ProgressBarTeil(*panel)->setValue(40);

    std::atomic<bool> returned{false};
    bool visibleOnReturn = false;
    auto task = QtConcurrent::run([&] {
        w->ui().setProgressPanel(true);
        visibleOnReturn = !panel->isHidden();
        returned = true;
    });
    QW_WAIT_FOR(returned);
    task.waitForFinished();
    EXPECT_TRUE(visibleOnReturn);
    EXPECT_EQ(ProgressBarTeil(*panel)->value(), 0);
    EXPECT_EQ(ProgressBarGesamt(*panel)->value(), 0);
    EXPECT_TRUE(panel->hasFocus());
    EXPECT_FALSE(PanelHintergrund(*w)->isHidden());
    EXPECT_EQ(PanelHintergrund(*w)->geometry(), w->centralWidget()->rect());

    // The texts and places of the panel.
    EXPECT_EQ(LabelProgressTeil(*panel)->text(), QStringLiteral("Teilfortschritt:"));
    EXPECT_EQ(LabelProgressGesamt(*panel)->text(), QStringLiteral("Gesamtfortschritt:"));
    EXPECT_EQ(ProgressBarTeil(*panel)->geometry(), QRect(16, 95, 320, 12));
    EXPECT_EQ(ProgressBarGesamt(*panel)->geometry(), QRect(16, 135, 320, 12));
    EXPECT_EQ(ButtonAbbruch(*panel)->geometry(), QRect(196, 163, 140, 24));
    EXPECT_EQ(ButtonAbbruch(*panel)->text(), QStringLiteral("Abbrechen"));

    // A click on the menu button lands on the dimming layer.
    const QPoint menu = ButtonHauptmenue(*w)->mapTo(w.get(), ButtonHauptmenue(*w)->rect().center());
    const QPoint tile = w->findChild<QToolButton*>(QStringLiteral("ButtonTextUebertragen"))
                            ->mapTo(w.get(), QPoint(20, 20));
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, menu);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, tile);
    EXPECT_FALSE(MultiViewKlappmenue(*w)->masterShown());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    EXPECT_EQ(swallowed(*PanelHintergrund(*w)), 2);

    // Tab keeps the focus on the panel; Esc asks to cancel.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(panel->hasFocus());
    EXPECT_FALSE(w->AbortRequested());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(w->AbortRequested());
    w->AbortRequested() = false;
    ButtonAbbruch(*panel)->click();
    EXPECT_TRUE(w->AbortRequested());

    w->SetProgressPanel(false);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(PanelHintergrund(*w)->isHidden());
    w->SetProgressPanel(false);
    EXPECT_TRUE(panel->isHidden());
    // Shown again, both bars start at 0.
    ProgressBarGesamt(*panel)->setValue(500);
    w->SetProgressPanel(true);
    EXPECT_EQ(ProgressBarGesamt(*panel)->value(), 0);
}

// A run shows the transfer page with its preview while later writers go
// on: the overlay stays up, keeps the keys and still blocks the window.
TEST(Progress, PanelStaysUpWhenTheRunShowsAPage) {
    ShellFixture f;
    auto w = f.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QW_WAIT_FOR(f.store->startupDone);
    auto* panel = PanelProgress(*w);
    w->SetProgressPanel(true);
    std::atomic<bool> returned{false};
    auto task = QtConcurrent::run([&] {
        w->ui().showPage(Page::Transfer);
        returned = true;
    });
    QW_WAIT_FOR(returned);
    task.waitForFinished();
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Transfer));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(PanelHintergrund(*w)->isHidden());
    EXPECT_TRUE(panel->hasFocus());
    const QPoint menu = ButtonHauptmenue(*w)->mapTo(w.get(), ButtonHauptmenue(*w)->rect().center());
    const int before = swallowed(*PanelHintergrund(*w));
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, menu);
    EXPECT_EQ(swallowed(*PanelHintergrund(*w)), before + 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(w->AbortRequested());
    w->SetProgressPanel(false);
    EXPECT_TRUE(panel->isHidden());
}

TEST(Progress, BarsAreRefreshedAtMostEveryFifthOfASecond) {
    ShellFixture f;
    auto w = f.start();
    QW_WAIT_FOR(f.store->startupDone);
    w->SetProgressPanel(true);
    w->SetProgressBar(true);
    w->ui().setProgressRange(300);
    const int before = refreshes(*PanelProgress(*w));
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> done{false};
    auto task = QtConcurrent::run([&] {
        for (int i = 1; i <= 300; ++i) {
            w->ui().updateProgressPanel(ProgressPanelState{QStringLiteral("Schritt 1"), i, 300, double(i), 300.0});
            w->ui().setProgressValue(i);
            QThread::msleep(2);
        }
        done = true;
    });
    QW_WAIT_FOR(done);
    task.waitForFinished();
    // The last state always arrives.
    QW_WAIT_FOR((ProgressBarTeil(*PanelProgress(*w))->value()) == (300));
    QW_WAIT_FOR((ProgressBar(*w)->value()) == (300));
    const int refreshed = refreshes(*PanelProgress(*w)) - before;
    const int allowed = int(clock.elapsed() / 200) + 2;
    EXPECT_LE(refreshed, allowed);
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(ProgressBarGesamt(*PanelProgress(*w))->value(), 1000);
    EXPECT_EQ(LabelProgressTeil(*PanelProgress(*w))->text(), QStringLiteral("Schritt 1"));
}

TEST(Progress, SingleBarLiesUnderTheDimmingLayer) {
    ShellFixture f;
    auto w = f.start();
    QW_WAIT_FOR(f.store->startupDone);
    ProgressBar(*w)->setValue(7);
    w->SetProgressBar(true);
    EXPECT_FALSE(ProgressBar(*w)->isHidden());
    EXPECT_EQ(ProgressBar(*w)->value(), 0);
    EXPECT_EQ(ProgressBar(*w)->height(), 12);
    EXPECT_FALSE(PanelHintergrund(*w)->isHidden());
    w->SetProgressBar(false);
    EXPECT_TRUE(ProgressBar(*w)->isHidden());
    EXPECT_TRUE(PanelHintergrund(*w)->isHidden());
    EXPECT_FALSE(PanelHintergrund(*w)->isEnabled());
}

TEST(Progress, KeysReachNothingBehindTheSingleBar) {
    ShellFixture f;
    auto w = f.start();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QW_WAIT_FOR(f.store->startupDone);
    // The user clicked a main-menu control, then a loader shows its bar.
    auto* tile = w->findChild<QToolButton*>(QStringLiteral("ButtonTextUebertragen"));
    tile->setFocus();
    auto task = QtConcurrent::run([&] { w->ui().setProgressBar(true); });
    QW_WAIT_FOR(task.isFinished());
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space}) {
        SCOPED_TRACE(int(key));
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
        EXPECT_FALSE(PanelHintergrund(*w)->isHidden());
    }
    EXPECT_TRUE(f.store->switches.isEmpty());
    w->SetProgressBar(false);
    EXPECT_TRUE(PanelHintergrund(*w)->isHidden());
    EXPECT_NE(QApplication::focusWidget(), PanelHintergrund(*w));
}
