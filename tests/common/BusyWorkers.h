#pragma once

#include "common/WorkerPool.h"

#include <atomic>
#include <thread>

namespace qw::test {

// Holds every worker of a pool in a task until released.
class BusyWorkers {
public:
    explicit BusyWorkers(WorkerPool& pool) : m_tasks(pool) {
        for (int t = 0; t < pool.threads(); ++t)
            m_tasks.start([this] {
                ++m_started;
                while (!m_release.load()) std::this_thread::yield();
            });
        while (m_started.load() < pool.threads()) std::this_thread::yield();
    }
    ~BusyWorkers() {
        m_release = true;
        m_tasks.wait();
    }

private:
    std::atomic<int> m_started{0};
    std::atomic<bool> m_release{false};
    PoolTasks m_tasks;
};

} // namespace qw::test
