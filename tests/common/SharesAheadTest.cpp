#include "common/SharesAhead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qw;

// Every share is done once, before ensure() returns, whether the pool has
// workers or none, and however the owner and the workers meet.
TEST(SharesAhead, EachShareOnceAndDoneWhenAskedFor) {
    for (int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        constexpr int n = 500;
        std::vector<std::atomic<int>> done(n);
        std::vector<int> seen;
        {
            SharesAhead shares(n, [&](int s) { done[size_t(s)]++; }, pool);
            for (int s = 0; s < n; ++s) {
                shares.ensure(s);
                seen.push_back(done[size_t(s)].load());
            }
        }
        EXPECT_EQ(seen, std::vector<int>(n, 1));
        for (const auto& d : done) EXPECT_EQ(d.load(), 1);
    }
}

// With every worker busy elsewhere the owner does the shares itself rather
// than wait for one; an owner that stops early leaves the shares no worker
// began undone, and its end waits for those begun.
TEST(SharesAhead, BusyWorkersAndAnEarlyEnd) {
    WorkerPool pool(2);
    std::atomic<bool> release{false};
    PoolTasks busy(pool);
    for (int t = 0; t < 2; ++t)
        busy.start([&] {
            while (!release.load()) std::this_thread::yield();
        });
    std::atomic<int> done{0};
    {
        SharesAhead shares(100, [&](int) { ++done; }, pool);
        for (int s = 0; s < 10; ++s) shares.ensure(s);
        EXPECT_EQ(done.load(), 10);
    }
    EXPECT_EQ(done.load(), 10);
    release = true;
    busy.wait();
}
