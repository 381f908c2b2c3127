#include "common/WorkerPool.h"

#include <QThread>

#include <algorithm>

namespace qw {
namespace pool_detail {

// What the tasks of one PoolTasks share with the workers; it outlives the
// PoolTasks while a worker still holds one of its jobs.
struct Owner {
    std::mutex mutex;
    std::condition_variable ended;
    size_t open = 0;  // given and not yet ended; under the lock
    std::exception_ptr error;  // under the lock
};

struct Job {
    enum : int { Waiting, Taken, Dropped };

    std::function<void()> task;
    std::shared_ptr<Owner> owner;
    std::atomic<int> state{Waiting};

    // The one who takes a waiting job runs it.
    bool take() {
        int waiting = Waiting;
        return state.compare_exchange_strong(waiting, Taken);
    }
    bool drop() {
        int waiting = Waiting;
        if (!state.compare_exchange_strong(waiting, Dropped)) return false;
        task = nullptr;
        end();
        return true;
    }
    void run() {
        try {
            task();
        } catch (...) {
            std::lock_guard lock(owner->mutex);
            if (!owner->error) owner->error = std::current_exception();
        }
        task = nullptr;
        end();
    }

private:
    void end() {
        {
            std::lock_guard lock(owner->mutex);
            --owner->open;
        }
        owner->ended.notify_all();
    }
};

} // namespace pool_detail

WorkerPool::WorkerPool(int threads) {
    m_threads.reserve(size_t(std::max(0, threads)));
    for (int t = 0; t < threads; ++t) m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool(std::max(1, QThread::idealThreadCount()));
    return pool;
}

void WorkerPool::give(std::shared_ptr<Job> job) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Its owner may have run or dropped it meanwhile.
        if (job->take()) job->run();
    }
}

PoolTasks::PoolTasks(WorkerPool& pool) : m_pool(pool), m_owner(std::make_shared<pool_detail::Owner>()) {}

PoolTasks::~PoolTasks() {
    runWaiting();
    waitForAll();
}

void PoolTasks::start(std::function<void()> task) {
    if (m_jobs.size() >= m_pruneAt) {
        std::erase_if(m_jobs, [](const auto& j) { return j->state.load() != pool_detail::Job::Waiting; });
        m_pruneAt = std::max<size_t>(64, 2 * m_jobs.size());
    }
    auto job = std::make_shared<pool_detail::Job>();
    job->task = std::move(task);
    job->owner = m_owner;
    {
        std::lock_guard lock(m_owner->mutex);
        ++m_owner->open;
    }
    m_jobs.push_back(job);
    m_pool.give(std::move(job));
}

bool PoolTasks::runWaiting() {
    bool ran = false;
    // By number: a task run here may give further tasks.
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        const std::shared_ptr<pool_detail::Job> job = m_jobs[i];
        if (!job->take()) continue;
        job->run();
        ran = true;
    }
    return ran;
}

void PoolTasks::wait() {
    runWaiting();
    waitForAll();
    std::exception_ptr error;
    {
        std::lock_guard lock(m_owner->mutex);
        std::swap(error, m_owner->error);
    }
    if (error) std::rethrow_exception(error);
}

void PoolTasks::drop() {
    for (const auto& job : m_jobs) job->drop();
    waitForAll();
}

void PoolTasks::waitForAll() {
    {
        std::unique_lock lock(m_owner->mutex);
        m_owner->ended.wait(lock, [this] { return m_owner->open == 0; });
    }
    m_jobs.clear();
}

} // namespace qw
