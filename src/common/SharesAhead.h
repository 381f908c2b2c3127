#pragma once

#include "common/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace qw {

// Work cut into shares that the owner uses one after the other, done ahead
// on the pool's workers in share order. Before the owner uses a share's
// results it asks for the share: done here when no worker has taken it yet,
// else waited for. When the object ends, shares a worker has begun finish
// and no further ones begin. A share's work must not throw.
class SharesAhead {
public:
    SharesAhead(int shares, std::function<void(int)> work, WorkerPool& pool = WorkerPool::shared())
        : m_shares(std::max(0, shares)), m_work(std::move(work)),
          m_state(std::make_unique<std::atomic<int>[]>(size_t(m_shares))), m_tasks(pool) {
        // The owner does the first share itself, without waiting for a worker.
        const int helpers = std::min(pool.threads(), m_shares - 1);
        for (int t = 0; t < helpers; ++t)
            m_tasks.start([this] {
                for (int s = m_next++; s < m_shares && !m_end.load(); s = m_next++) run(s);
            });
    }
    ~SharesAhead() {
        m_end = true;
        m_tasks.drop();
    }
    SharesAhead(const SharesAhead&) = delete;
    SharesAhead& operator=(const SharesAhead&) = delete;

    // Share s is done when this returns.
    void ensure(int s) {
        std::atomic<int>& state = m_state[size_t(s)];
        if (state.load(std::memory_order_acquire) == Done) return;
        run(s);
        while (state.load(std::memory_order_acquire) != Done) std::this_thread::yield();
    }

private:
    enum : int { Open, Taken, Done };

    void run(int s) {
        int open = Open;
        if (!m_state[size_t(s)].compare_exchange_strong(open, Taken)) return;
        m_work(s);
        m_state[size_t(s)].store(Done, std::memory_order_release);
    }

    const int m_shares;
    const std::function<void(int)> m_work;
    std::unique_ptr<std::atomic<int>[]> m_state;  // of each share
    std::atomic<int> m_next{0};                   // the next share for a worker
    std::atomic<bool> m_end{false};
    PoolTasks m_tasks;  // last: its workers end first
};

} // namespace qw
