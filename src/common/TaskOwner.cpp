/*
 * Runs background work on one thread per start and keeps each run in a list guarded by m_mutex.
 * body() calls the work, stores and reports a failure, calls the finish callback and only then
 * marks the run ended, which wakes wait(). Ended threads are joined in wait() or at the next
 * start. The flag, cancel action and UI port are read without the lock, so they must be set before
 * the first start.
 */
#include "common/TaskOwner.h"

#include "common/UiPort.h"

#include <QtGlobal>

#include <chrono>

namespace qw {

TaskOwner::TaskOwner() = default;

TaskOwner::TaskOwner(std::atomic<bool>& cancelFlag) : m_flag(&cancelFlag) {}

TaskOwner::~TaskOwner() {
    if (!isFinished()) cancel();
    wait();
}

void TaskOwner::reportTo(UiPort& ui, QString handler) {
    m_ui = &ui;
    m_handler = std::move(handler);
}

void TaskOwner::start(std::function<void()> work, std::function<void()> finished) {
    start(Work([work = std::move(work)](CancelToken) { work(); }), std::move(finished));
}

void TaskOwner::start(Work work, std::function<void()> finished) {
    std::unique_lock lock(m_mutex);
    // Without this, an owner that starts often and never waits would collect ended threads.
    reapEnded(lock);
    // A list keeps its elements in place, so the pointer given to the thread survives later starts
    // and the erasing of other runs.
    Run& run = m_runs.emplace_back();
    // The thread marks its run under the lock, so it cannot end before it is stored.
    run.thread = std::thread([this, r = &run, work = std::move(work), finished = std::move(finished)]() mutable {
        body(r, std::move(work), std::move(finished));
    });
}

void TaskOwner::body(Run* run, Work work, std::function<void()> finished) {
    std::exception_ptr failure;
    try {
        work(CancelToken(*m_flag));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        {
            std::lock_guard lock(m_mutex);
            m_error = failure;
        }
        report(failure);
    }
    if (finished) {
        if (m_ui) m_ui->runOnMain(finished);
        else finished();
    }
    // What the work holds goes before a waiter learns that it ended.
    work = nullptr;
    finished = nullptr;
    // Marking the run is the last use of the members: once ended is seen, a waiter may join this
    // thread and destroy the owner.
    std::lock_guard lock(m_mutex);
    run->ended = true;
    m_ended.notify_all();
}

void TaskOwner::report(std::exception_ptr e) {
    if (m_ui) {
        guarded(*m_ui, m_handler, [&] { std::rethrow_exception(e); });
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        qWarning("background task ended with an error: %s", x.what());
    } catch (...) {
        qWarning("background task ended with an unknown error");
    }
}

void TaskOwner::cancel() {
    // Nothing here lowers the flag again, so a run started later gets a token that already asks to
    // stop.
    m_flag->store(true);
    if (m_cancelAction) m_cancelAction();
}

bool TaskOwner::wait(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    auto allEnded = [this] {
        for (const Run& r : m_runs)
            if (!r.ended) return false;
        return true;
    };
    for (const Run& r : m_runs)
        Q_ASSERT_X(r.thread.get_id() != std::this_thread::get_id(), "TaskOwner::wait", "a task waits for itself");
    // wait(0) is a poll: with one run still active it returns false at once and joins nothing.
    if (timeoutMs < 0) m_ended.wait(lock, allEnded);
    else if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), allEnded)) return false;
    reapEnded(lock);
    return true;
}

// Joining under the lock cannot deadlock, because a run seen as ended has already released the
// mutex for the last time.
void TaskOwner::reapEnded(std::unique_lock<std::mutex>&) {
    // An ended run only returns from its thread; joining it is short.
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (!it->ended) {
            ++it;
            continue;
        }
        it->thread.join();
        it = m_runs.erase(it);
    }
}

bool TaskOwner::isFinished() const {
    std::lock_guard lock(m_mutex);
    for (const Run& r : m_runs)
        if (!r.ended) return false;
    return true;
}

std::exception_ptr TaskOwner::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace qw
