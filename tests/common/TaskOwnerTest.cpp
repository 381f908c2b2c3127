#include "common/TaskOwner.h"

#include "support/QtPrinters.h"
#include "support/doubles/ScriptedUi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace qw;
using namespace std::chrono_literals;

namespace {

// Work that runs until its token says stop.
void untilCancelled(CancelToken token, std::atomic<bool>& ended) {
    while (!token.requested()) std::this_thread::sleep_for(1ms);
    ended = true;
}

} // namespace

TEST(TaskOwner, DestructionCancelsAndWaitsForTheWork) {
    struct Case {
        const char* name;
        bool sharedFlag;
    };
    for (const Case& c : {Case{"own flag", false}, Case{"shared flag and cancel action", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> shared{false};
        std::atomic<bool> ended{false};
        std::atomic<bool> started{false};
        int actions = 0;
        {
            std::optional<TaskOwner> owner;
            if (c.sharedFlag) {
                owner.emplace(shared);
                owner->setCancelAction([&] { ++actions; });
            } else {
                owner.emplace();
            }
            owner->start([&](CancelToken t) {
                started = true;
                untilCancelled(t, ended);
            });
            while (!started) std::this_thread::sleep_for(1ms);
            EXPECT_FALSE(owner->isFinished());
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(shared.load(), c.sharedFlag);
        EXPECT_EQ(actions, c.sharedFlag ? 1 : 0);
    }
}

TEST(TaskOwner, WaitWithATimeoutSaysWhetherWorkThatIgnoresTheCancelHasEnded) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> ended{0};
    TaskOwner owner;
    // Two runs: a start while the first still runs does not wait for it.
    for (int i = 0; i < 2; ++i)
        owner.start([released, &ended] {
            released.wait();
            ++ended;
        });
    owner.cancel();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(owner.wait(60));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 60ms);
    EXPECT_FALSE(owner.isFinished());
    EXPECT_EQ(ended, 0);
    release.set_value();
    EXPECT_TRUE(owner.wait(10000));
    EXPECT_TRUE(owner.isFinished());
    EXPECT_EQ(ended, 2);
}

TEST(TaskOwner, AnExceptionInTheWorkIsKeptAndShownAndTheFinishStillRuns) {
    ScriptedUi ui;
    TaskOwner owner;
    owner.reportTo(ui, QStringLiteral("SwitchCacheWBsClick"));
    std::atomic<bool> finished{false};
    owner.start([] { throw Failure(QStringLiteral("Datei gesperrt")); }, [&] { finished = true; });
    ASSERT_TRUE(owner.wait(10000));
    EXPECT_TRUE(finished);
    ASSERT_TRUE(owner.error());
    try {
        std::rethrow_exception(owner.error());
    } catch (const Failure& f) {
        EXPECT_EQ(f.message(), QStringLiteral("Datei gesperrt"));
    }
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("SwitchCacheWBsClick:\nDatei gesperrt")});

    // A later run that succeeds leaves the failure readable; without a port
    // the failure still reaches the owner.
    TaskOwner quiet;
    quiet.start([] { throw std::runtime_error("no port"); });
    ASSERT_TRUE(quiet.wait(10000));
    EXPECT_TRUE(quiet.error());
}

TEST(TaskOwner, FinishRunsThroughThePortAndIsSkippedOnceItShutsDown) {
    ScriptedUi ui;
    TaskOwner owner;
    owner.reportTo(ui, QStringLiteral("FormCreate"));
    int finishes = 0;
    owner.start([] {}, [&] { ++finishes; });
    ASSERT_TRUE(owner.wait(10000));
    EXPECT_EQ(finishes, 1);
    ui.setShuttingDown(true);
    owner.start([] {}, [&] { ++finishes; });
    ASSERT_TRUE(owner.wait(10000));
    EXPECT_EQ(finishes, 1);
}

TEST(TaskOwner, NeverStartedEndsAtOnceAndWaitsForNothing) {
    std::atomic<bool> flag{false};
    {
        TaskOwner owner(flag);
        EXPECT_TRUE(owner.isFinished());
        EXPECT_TRUE(owner.wait(0));
        EXPECT_FALSE(owner.error());
    }
    // Nothing ran: a shared flag is left as it was for its other readers.
    EXPECT_FALSE(flag);
}
