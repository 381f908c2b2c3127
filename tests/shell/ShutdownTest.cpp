#include "ShellFakes.h"

#include "shell/TransferPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

using namespace qw;
using namespace qw::test;

TEST(Shutdown, TasksStillRunningEndWithoutDeadlockOrCrash) {
    ShellFixture f;
    std::atomic<int> mainCalls{0};
    std::atomic<bool> storeTaskEnded{false};
    std::atomic<bool> transferEnded{false};
    // A start-up load that keeps asking the main thread until it is told to stop.
    f.startupBody = [&](FakeStore& s) {
        while (!s.abort) {
            s.ui.runOnMain([&] { ++mainCalls; });
            s.ui.setProgressValue(mainCalls);
            QThread::msleep(1);
        }
        storeTaskEnded = true;
    };
    // A transfer that runs until it is cancelled.
    f.transferBody = [&](FakeTransfer& t) {
        while (!t.parts.abort) {
            t.parts.ui.updateProgressPanel(ProgressPanelState{QStringLiteral("läuft"), 1, 2, 1, 2});
            t.parts.ui.runOnMain([] {});
            QThread::msleep(1);
        }
        transferEnded = true;
    };
    ASSERT_TRUE(QDir().mkpath(f.folder() + QStringLiteral("~Stenografie~TMP/OEBPS")));
    {
        auto w = f.start();
        QW_WAIT_FOR(mainCalls > 5);
        w->PanelTextUebertragenZeigen();
        w->transferPage()->ButtonPDF_MTUE->click();
        QW_WAIT_FOR(f.transfer->runs == 1);
        QTest::qWait(50);
        QElapsedTimer clock;
        clock.start();
        w.reset();
        EXPECT_LT(clock.elapsed(), 5000);
    }
    EXPECT_TRUE(storeTaskEnded);
    EXPECT_TRUE(transferEnded);
    EXPECT_FALSE(QDir(f.folder() + QStringLiteral("~Stenografie~TMP")).exists());
}

TEST(Shutdown, WithoutTemporaryFolderAndWithTheStartupStillWaiting) {
    ShellFixture f;
    QElapsedTimer clock;
    {
        auto w = f.start();
        // The start-up load is still waiting for the event loop here.
        clock.start();
    }
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty());
}

TEST(Shutdown, ATaskThatOutlastsTheWaitIsWaitedForOnceMore) {
    ShellFixture f;
    f.shutdownWaitMs = 300;
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    f.startupBody = [&](FakeStore&) {
        while (!release) QThread::msleep(5);
        ended = true;
    };
    int hookCalls = 0;
    f.tasksStillRunning = [&] {
        ++hookCalls;
        release = true;
    };
    QElapsedTimer clock;
    {
        auto w = f.start();
        QW_WAIT_FOR(!w->PanelHintergrund->isHidden());
        clock.start();
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(hookCalls, 1);
}
