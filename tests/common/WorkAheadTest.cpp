#include "common/WorkAhead.h"

#include "BusyWorkers.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qw;
using qw::test::BusyWorkers;

namespace {

void mostOf(std::atomic<int>& most, int now) {
    for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
    }
}

} // namespace

// Each piece runs once and is done when asked for, its payload filled; the
// exception of a piece comes out when that piece is asked for, the others
// are not touched by it; with no workers, one or several, handed out at
// once or bit by bit.
TEST(WorkAhead, EachPieceOnceInOrderWithItsException) {
    for (int threads : {0, 1, 4}) {
        for (bool bitByBit : {false, true}) {
            SCOPED_TRACE(testing::Message() << threads << " " << bitByBit);
            WorkerPool pool(threads);
            constexpr int n = 500;
            std::vector<std::atomic<int>> ran(n);
            {
                WorkAhead<int> work(
                    [&](int i, int& out) {
                        ++ran[size_t(i)];
                        if (i == 321) throw std::runtime_error("kaputt");
                        out = i * i;
                    },
                    {}, pool);
                for (int i = 0; i < n; ++i) EXPECT_EQ(work.add(i), i);
                if (!bitByBit) work.handOutAll();
                for (int i = 0; i < n; ++i) {
                    if (bitByBit) work.handOut(i + 7);
                    if (i == 321) {
                        EXPECT_THROW(work.get(i), std::runtime_error);
                        continue;
                    }
                    EXPECT_EQ(work.get(i), i * i);
                    EXPECT_TRUE(work.ready(i));
                }
            }
            for (const auto& r : ran) EXPECT_EQ(r.load(), 1);
        }
    }
}

// Asking never waits for a free worker: with every worker held elsewhere
// the owner does the pieces itself. No more workers than asked for run at
// once, the owner besides. An owner that ends early leaves the pieces no
// worker began undone, and its end waits for those begun.
TEST(WorkAhead, TheOwnerDoesWhatNoWorkerHasTaken) {
    WorkerPool pool(2);
    {
        BusyWorkers busy(pool);
        WorkAhead<std::thread::id> work([](int, std::thread::id& id) { id = std::this_thread::get_id(); }, {}, pool);
        for (int i = 0; i < 100; ++i) work.add();
        work.handOutAll();
        for (int i = 0; i < 100; ++i) EXPECT_EQ(work.get(i), std::this_thread::get_id());
    }
    {
        BusyWorkers busy(pool);
        std::atomic<int> done{0};
        {
            WorkAhead<> work([&](int, NoPayload&) { ++done; }, {}, pool);
            for (int i = 0; i < 100; ++i) work.add();
            work.handOutAll();
            for (int i = 0; i < 10; ++i) work.ensure(i);
            EXPECT_EQ(done.load(), 10);
        }
        EXPECT_EQ(done.load(), 10);
    }
    WorkerPool wide(8);
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    WorkAhead<int>::Options three;
    three.workers = 3;
    WorkAhead<int> work(
        [&](int i, int& out) {
            mostOf(most, ++running);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            --running;
            out = i;
        },
        three, wide);
    for (int i = 0; i < 300; ++i) {
        work.add();
        work.handOutAll();
    }
    for (int i = 0; i < 300; ++i) EXPECT_EQ(work.get(i), i);
    EXPECT_LE(most, 3 + 1);
}

// Once the cancel flag is set the workers take no further pieces; the owner
// still gets every piece it asks for.
TEST(WorkAhead, ACancelStopsTheWorkers) {
    WorkerPool pool(4);
    std::atomic<bool> cancel{false};
    std::atomic<int> onWorkers{0};
    const std::thread::id owner = std::this_thread::get_id();
    WorkAhead<int>::Options options;
    options.cancel = &cancel;
    WorkAhead<int> work(
        [&](int i, int& out) {
            if (std::this_thread::get_id() != owner && cancel.load()) ++onWorkers;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            out = i + 1;
        },
        options, pool);
    for (int i = 0; i < 400; ++i) work.add();
    work.handOutAll();
    EXPECT_EQ(work.get(0), 1);
    cancel = true;
    for (int i = 0; i < 400; ++i) EXPECT_EQ(work.get(i), i + 1);
    // At most those that had taken a piece as the flag was set.
    EXPECT_LE(onWorkers.load(), 4);
}

// Workers with a scope make it once and wait for further pieces rather than
// end, woken when pieces are handed out; they work only inside it. A worker
// that gets no scope does nothing and is not made again: the owner does it all.
TEST(WorkAhead, WorkersWithAScopeWaitForMore) {
    static thread_local bool inScope = false;
    WorkerPool pool(4);
    std::atomic<int> scopes{0};
    std::atomic<int> outside{0};
    std::atomic<int> onWorkers{0};
    const std::thread::id owner = std::this_thread::get_id();
    WorkAhead<int>::Options options;
    options.scope = [&]() -> std::shared_ptr<void> {
        ++scopes;
        inScope = true;
        return std::shared_ptr<void>(new int(0), [](void* p) {
            delete static_cast<int*>(p);
            inScope = false;
        });
    };
    {
        WorkAhead<int> work(
            [&](int i, int& out) {
                if (std::this_thread::get_id() != owner) {
                    ++onWorkers;
                    if (!inScope) ++outside;
                }
                out = 2 * i;
            },
            options, pool);
        for (int batch = 0; batch < 20; ++batch) {
            for (int k = 0; k < 50; ++k) work.add();
            work.handOutAll();
            // Let the workers run dry and wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            for (int i = batch * 50; i < (batch + 1) * 50; ++i) EXPECT_EQ(work.get(i), 2 * i);
        }
    }
    EXPECT_GE(scopes.load(), 1);
    EXPECT_LE(scopes.load(), 4);
    EXPECT_GT(onWorkers.load(), 0);
    EXPECT_EQ(outside.load(), 0);

    scopes = 0;
    onWorkers = 0;
    options.scope = [&]() -> std::shared_ptr<void> {
        ++scopes;
        return nullptr;
    };
    WorkAhead<int> without(
        [&](int i, int& out) {
            if (std::this_thread::get_id() != owner) ++onWorkers;
            out = i;
        },
        options, pool);
    for (int batch = 0; batch < 5; ++batch) {
        for (int k = 0; k < 20; ++k) without.add();
        without.handOutAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = batch * 20; i < (batch + 1) * 20; ++i) EXPECT_EQ(without.get(i), i);
    }
    EXPECT_LE(scopes.load(), 4);
    EXPECT_EQ(onWorkers.load(), 0);
}

// Pieces come in order, making runs only a few pieces ahead of taking, a
// stop leaves the later pieces unmade and a failed piece comes out on the
// caller's thread.
TEST(WorkAhead, PiecesAreBuiltAheadAndTakenInOrder) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<int> built{0};
        std::atomic<int> mostAhead{0};
        std::atomic<int> taken{0};
        auto make = [&](int i) {
            ++built;
            mostOf(mostAhead, i - taken);
            return QByteArray::number(i);
        };
        QByteArray all;
        EXPECT_TRUE(buildInOrder(200, threads, make, [&](int i, QByteArray& piece) {
            EXPECT_EQ(piece, QByteArray::number(i));
            all += piece + ',';
            ++taken;
            return true;
        }));
        EXPECT_EQ(taken, 200);
        EXPECT_TRUE(all.startsWith("0,1,2,3,") && all.endsWith(",198,199,"));
        EXPECT_LE(mostAhead, 3 * threads);

        built = 0;
        taken = 0;
        EXPECT_FALSE(buildInOrder(200, threads, make, [&](int i, QByteArray&) {
            ++taken;
            return i < 9;
        }));
        EXPECT_EQ(taken, 10);
        EXPECT_LE(built, 10 + 3 * threads);

        EXPECT_THROW(buildInOrder(
                         50, threads,
                         [](int i) {
                             if (i == 17) throw std::runtime_error("kaputt");
                             return QByteArray(1, 'x');
                         },
                         [](int, QByteArray&) { return true; }),
                     std::runtime_error);
    }
}
