#pragma once

#include "common/WorkerPool.h"

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qw::writers {

// Jobs that do not depend on each other, run on at most `threads` workers
// of the pool at once; their results are taken in the order the jobs were
// given. With one thread each job runs at once, on the caller's thread. A
// job no worker has started when its result is taken runs on the caller's
// thread, so taking never waits for a free worker. A job's exception comes
// out of take(). Jobs not yet started when the object ends are dropped, so a
// job may refer to anything that outlives the object; its end waits for the
// jobs that run. Results are handed over under the object's lock, which
// orders them for the race checker as well.
template <class T>
class OrderedWork {
public:
    explicit OrderedWork(int threads, WorkerPool& pool = WorkerPool::shared())
        : m_threads(std::max(1, threads)), m_tasks(pool) {}
    ~OrderedWork() {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.clear();
        }
        m_tasks.wait();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    int threads() const { return m_threads; }

    void submit(std::function<T()> job) {
        auto slot = std::make_shared<Slot>();
        m_results.push_back(slot);
        if (m_threads == 1) {
            run(*slot, job);
            slot->done = true;
            return;
        }
        bool another = false;
        {
            std::lock_guard lock(m_mutex);
            slot->job = std::move(job);
            m_jobs.push_back(std::move(slot));
            another = m_workers < m_threads;
            if (another) ++m_workers;
        }
        if (another) m_tasks.start([this] { work(); });
    }

    // Results given but not yet taken.
    size_t pending() const { return m_results.size(); }
    bool frontReady() const {
        if (m_results.empty()) return false;
        std::lock_guard lock(m_mutex);
        return m_results.front()->done;
    }
    // The oldest result not yet taken; waits for it.
    T take() {
        std::shared_ptr<Slot> slot = std::move(m_results.front());
        m_results.pop_front();
        bool here = false;
        {
            std::unique_lock lock(m_mutex);
            // Not started: it is the next job, as the results are taken in order.
            here = !slot->done && !m_jobs.empty() && m_jobs.front() == slot;
            if (here) m_jobs.pop_front();
        }
        if (here) {
            run(*slot, slot->job);
            slot->job = nullptr;
        } else {
            std::unique_lock lock(m_mutex);
            m_finished.wait(lock, [&] { return slot->done; });
        }
        if (slot->error) std::rethrow_exception(slot->error);
        return std::move(*slot->value);
    }

private:
    struct Slot {
        std::function<T()> job;
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;  // under the lock once workers run
    };

    static void run(Slot& slot, const std::function<T()>& job) {
        try {
            slot.value.emplace(job());
        } catch (...) {
            slot.error = std::current_exception();
        }
    }

    // A worker takes the jobs in their order until none is left.
    void work() {
        for (;;) {
            std::shared_ptr<Slot> slot;
            {
                std::lock_guard lock(m_mutex);
                if (m_jobs.empty()) {
                    --m_workers;
                    return;
                }
                slot = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            run(*slot, slot->job);
            {
                std::lock_guard lock(m_mutex);
                slot->job = nullptr;
                slot->done = true;
            }
            m_finished.notify_all();
        }
    }

    const int m_threads;
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::deque<std::shared_ptr<Slot>> m_jobs;     // under the lock
    std::deque<std::shared_ptr<Slot>> m_results;  // the caller's
    int m_workers = 0;                            // workers given to the pool; under the lock
    PoolTasks m_tasks;                            // last: ends first
};

// Pieces of a document built on several threads and taken in their order on
// the caller's thread, so a file is written front to back while later pieces
// are still being built. Building stays at most a few pieces ahead of taking.
// make(i) builds piece i (on any thread; it must touch nothing shared);
// take(i, piece) gets them in order, on the caller's thread, and returns false
// to stop: no later piece is taken then. Returns whether every piece was taken.
inline bool buildInOrder(int count, int threads, const std::function<QByteArray(int)>& make,
                         const std::function<bool(int, QByteArray&)>& take) {
    threads = std::clamp(threads, 1, std::max(1, count));
    OrderedWork<QByteArray> work(threads);
    const int ahead = threads == 1 ? 1 : 3 * threads;
    int given = 0;
    for (int i = 0; i < count; ++i) {
        for (; given < count && given < i + ahead; ++given)
            work.submit([&make, k = given] { return make(k); });
        QByteArray piece = work.take();
        if (!take(i, piece)) return false;
    }
    return true;
}

} // namespace qw::writers
