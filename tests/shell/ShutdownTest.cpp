#include "ShellFakes.h"

#include "shell/TransferPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>

#include <mutex>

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
        ButtonPDF_MTUE(*w->transferPage())->click();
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

// A link named as the book folder is never followed at the end: what it
// points to stays, and so does the link.
TEST(Shutdown, ALinkInPlaceOfTheBookFolderIsLeftAlone) {
    ShellFixture f;
    QTemporaryDir elsewhere;
    QFile precious(QDir(elsewhere.path()).filePath(QStringLiteral("wichtig.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), f.folder() + QStringLiteral("~Stenografie~TMP")));
    { auto w = f.start(); }
    EXPECT_TRUE(precious.exists());
    EXPECT_TRUE(QFileInfo(f.folder() + QStringLiteral("~Stenografie~TMP")).isSymLink());
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty());
}

TEST(Shutdown, ATaskThatIgnoresTheCancelForAWhileIsWaitedFor) {
    ShellFixture f;
    f.shutdownWaitMs = 3000;
    std::atomic<bool> ended{false};
    f.startupBody = [&](FakeStore&) {
        QThread::msleep(400);
        ended = true;
    };
    QElapsedTimer clock;
    {
        auto w = f.start();
        QW_WAIT_FOR(!PanelHintergrund(*w)->isHidden());
        clock.start();
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 3000);
}

// Closing the window ends the transfer and the window's tasks before the
// store is asked to end its own and waited for, whichever of the first two
// takes longer to stop.
TEST(Shutdown, TheTransferAndTheWindowsTasksEndBeforeTheStoresOwn) {
    struct Case {
        const char* name;
        int transferLingersMs;
        int taskLingersMs;
        QStringList order;
    };
    const QString transfer = QStringLiteral("Übertragung beendet");
    const QString task = QStringLiteral("Aufgabe beendet");
    const QStringList store{QStringLiteral("Datenbank: abbrechen"), QStringLiteral("Datenbank: warten")};
    for (const Case& c : {Case{"slow transfer", 200, 0, QStringList{task, transfer} + store},
                          Case{"slow window task", 0, 200, QStringList{transfer, task} + store}}) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        std::mutex m;
        QStringList order;
        auto note = [&](const QString& what) {
            std::lock_guard lock(m);
            order << what;
        };
        int storeWaitMs = -1;
        f.storeShutdown = [&] { note(store[0]); };
        f.storeWait = [&](int ms) {
            storeWaitMs = ms;
            note(store[1]);
            return true;
        };
        f.transferBody = [&](FakeTransfer& t) {
            while (!t.parts.abort) QThread::msleep(1);
            QThread::msleep(c.transferLingersMs);
            note(transfer);
        };
        {
            auto w = f.start();
            QW_WAIT_FOR(f.store->startupDone);
            std::atomic<bool>& abort = w->AbortRequested();
            w->tasks().start(shell::TaskSlot::Spare, [&] {
                while (!abort) QThread::msleep(1);
                QThread::msleep(c.taskLingersMs);
                note(task);
            });
            w->PanelTextUebertragenZeigen();
            ButtonPDF_MTUE(*w->transferPage())->click();
            QW_WAIT_FOR(f.transfer->runs == 1);
        }
        EXPECT_EQ(order, c.order);
        // The store gets what is left of the common wait.
        EXPECT_GE(storeWaitMs, 0);
        EXPECT_LE(storeWaitMs, f.shutdownWaitMs);
    }
}

// A task that never ends would use the window, the store or the connection
// after they are freed: once the wait is over the process ends at once,
// without freeing them, and as a normal end.
TEST(ShutdownDeathTest, ATaskThatNeverEndsIsLeftToTheEndOfTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ShellFixture f;
            f.shutdownWaitMs = 200;
            f.startupBody = [](FakeStore&) {
                for (;;) QThread::msleep(20);
            };
            {
                auto w = f.start();
                waitUntil([&] { return !PanelHintergrund(*w)->isHidden(); });
            }
            std::exit(3);  // not reached: the window's end ends the process
        },
        testing::ExitedWithCode(0), "die Aufgabe 0 des Fensters ist nach 200 ms nicht beendet");
}
