#include "common/WorkerPool.h"

#include "BusyWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qw;
using qw::test::BusyWorkers;

// Each task runs once, also when no worker is free or there is none, and a
// task may wait for tasks of its own on the same pool: the waiter runs those
// no worker has taken.
TEST(WorkerPool, EveryTaskRunsOnceAndWaitingNeedsNoFreeWorker) {
    for (const int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        std::vector<std::atomic<int>> outer(200);
        std::vector<std::atomic<int>> inner(200 * 8);
        {
            PoolTasks tasks(pool);
            for (size_t i = 0; i < outer.size(); ++i)
                tasks.start([&, i] {
                    PoolTasks own(pool);
                    for (size_t k = 0; k < 8; ++k) own.start([&, i, k] { ++inner[i * 8 + k]; });
                    own.wait();
                    ++outer[i];
                });
            tasks.wait();
            for (const auto& n : outer) ASSERT_EQ(n.load(), 1);
            for (const auto& n : inner) ASSERT_EQ(n.load(), 1);
        }
        if (threads == 0) continue;
        // With every worker held the owner runs its tasks itself.
        BusyWorkers busy(pool);
        PoolTasks tasks(pool);
        std::vector<std::thread::id> ranOn(20);
        for (size_t i = 0; i < ranOn.size(); ++i) tasks.start([&, i] { ranOn[i] = std::this_thread::get_id(); });
        tasks.wait();
        for (const auto& id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST(WorkerPool, ATasksErrorComesOutOfWaitAndDroppedTasksDoNotRun) {
    WorkerPool pool(0);
    std::atomic<int> ran{0};
    {
        PoolTasks tasks(pool);
        for (int i = 0; i < 3; ++i)
            tasks.start([&, i] {
                ++ran;
                if (i == 1) throw std::runtime_error("kaputt");
            });
        EXPECT_THROW(tasks.wait(), std::runtime_error);
        EXPECT_EQ(ran, 3);
        // The error was handed out; the next wait is clean.
        tasks.start([&] { ++ran; });
        EXPECT_NO_THROW(tasks.wait());
        EXPECT_EQ(ran, 4);
        for (int i = 0; i < 3; ++i) tasks.start([&] { ++ran; });
        tasks.drop();
    }
    EXPECT_EQ(ran, 4);
}
