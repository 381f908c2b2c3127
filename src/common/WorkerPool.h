#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qw {

namespace pool_detail {
struct Job;
struct Owner;
} // namespace pool_detail

// The process's worker threads for work that runs side by side: the
// dictionary lookups of a run ahead of its choice, the outline builders, the
// writers' pieces, compression, long paths in shares. Made once, one thread
// per processor the process may use; work reaches it only through PoolTasks.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The one pool, made on first use.
    static WorkerPool& shared();

    int threads() const { return int(m_threads.size()); }

private:
    friend class PoolTasks;
    using Job = pool_detail::Job;

    void give(std::shared_ptr<Job> job);
    void work();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_queue;  // under the lock
    bool m_stop = false;
};

// Tasks one owner gives the pool and waits for. A task runs once: on a
// worker, or on the owner's thread when the owner waits and no worker has
// taken it yet, so waiting never needs a free worker and a task may itself
// wait for tasks of its own. The first exception of a task comes out of
// wait(). The destructor waits.
class PoolTasks {
public:
    explicit PoolTasks(WorkerPool& pool = WorkerPool::shared());
    ~PoolTasks();
    PoolTasks(const PoolTasks&) = delete;
    PoolTasks& operator=(const PoolTasks&) = delete;

    WorkerPool& pool() const { return m_pool; }

    void start(std::function<void()> task);
    // Runs here the tasks no worker has taken; whether there was one.
    bool runWaiting();
    // Runs here the tasks no worker has taken, then waits for the others.
    void wait();
    // Tasks no worker has taken are not run; waits for the others.
    void drop();

private:
    // Waits until every task given has ended.
    void waitForAll();

    WorkerPool& m_pool;
    std::shared_ptr<pool_detail::Owner> m_owner;
    std::vector<std::shared_ptr<pool_detail::Job>> m_jobs;  // given; those not yet taken among them
    size_t m_pruneAt = 64;
};

} // namespace qw
