#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace qw::writers {

// Jobs that do not depend on each other, run on a few threads; their
// results are taken in the order the jobs were given. With one thread each
// job runs at once, on the caller's thread. A job's exception comes out of
// take(). Jobs not yet started when the object ends are dropped, so a job
// may refer to anything that outlives the object.
template <class T>
class OrderedWork {
public:
    explicit OrderedWork(int threads) {
        for (int t = 0; t < threads && threads > 1; ++t) m_threads.emplace_back([this] { work(); });
    }
    ~OrderedWork() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_jobs.clear();
        }
        m_wake.notify_all();
        for (std::thread& t : m_threads) t.join();
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    int threads() const { return m_threads.empty() ? 1 : int(m_threads.size()); }

    void submit(std::function<T()> job) {
        std::packaged_task<T()> task(std::move(job));
        m_results.push_back(task.get_future());
        if (m_threads.empty()) {
            task();
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    // Results given but not yet taken.
    size_t pending() const { return m_results.size(); }
    bool frontReady() const {
        return !m_results.empty() &&
               m_results.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // The oldest result not yet taken; waits for it.
    T take() {
        std::future<T> f = std::move(m_results.front());
        m_results.pop_front();
        return f.get();
    }

private:
    void work() {
        for (;;) {
            std::packaged_task<T()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_stop) return;
                task = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            task();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<T()>> m_jobs;
    std::deque<std::future<T>> m_results;
    bool m_stop = false;
};

} // namespace qw::writers
