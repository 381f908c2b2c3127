#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace qw {

class UiPort;

// What a task reads to learn that it should stop.
class CancelToken {
public:
    explicit CancelToken(const std::atomic<bool>& flag) : m_flag(&flag) {}
    bool requested() const { return m_flag->load(); }

private:
    const std::atomic<bool>* m_flag;
};

// The owner of background work. Each start runs its work on a thread of its
// own (not the shared pool: a transfer or a cache load runs for minutes and
// would hold pool threads that the writers' and lookups' parallel work
// needs; a joined thread also orders the work before the waiter for the
// race checker). A start while earlier work still runs adds a run; wait()
// waits for all of them.
//
// cancel() raises the cancel flag the work's token reads (the owner's own,
// or a shared one such as a store's AbortRequested) and runs the cancel
// action. The destructor cancels what still runs and waits without limit; wait(ms) waits at
// most ms and says whether everything ended. An exception that leaves the
// work is kept (error()) and reported: shown through the UI port with the
// handler's name when reportTo() was called, otherwise as a warning on the
// error stream.
class TaskOwner {
public:
    using Work = std::function<void(CancelToken)>;

    TaskOwner();
    explicit TaskOwner(std::atomic<bool>& cancelFlag);
    ~TaskOwner();
    TaskOwner(const TaskOwner&) = delete;
    TaskOwner& operator=(const TaskOwner&) = delete;

    // Set before the first start (main thread).
    void shareCancelFlag(std::atomic<bool>& flag) { m_flag = &flag; }
    void setCancelAction(std::function<void()> action) { m_cancelAction = std::move(action); }
    // Failures are shown as errors of handler; finish calls run on the main thread.
    void reportTo(UiPort& ui, QString handler);

    // Starts work. finished, when given, runs after it (also after a
    // failure): through the UI port on the main thread when reportTo() was
    // called (skipped once the port shuts down), otherwise on the work's thread.
    void start(Work work, std::function<void()> finished = {});
    void start(std::function<void()> work, std::function<void()> finished = {});

    void cancel();
    // Waits for every run started; timeoutMs < 0 waits without limit.
    // True when all of them have ended.
    bool wait(int timeoutMs = -1);
    // No run is active (also before the first start).
    bool isFinished() const;
    // The exception of the last run that failed; null when none did.
    std::exception_ptr error() const;
    const std::atomic<bool>& cancelFlag() const { return *m_flag; }

private:
    struct Run {
        std::thread thread;
        bool ended = false;
    };
    void body(Run* run, Work work, std::function<void()> finished);
    void report(std::exception_ptr e);
    // Joins the ended runs; needs the lock.
    void reapEnded(std::unique_lock<std::mutex>& lock);

    std::atomic<bool> m_ownFlag{false};
    std::atomic<bool>* m_flag = &m_ownFlag;
    std::function<void()> m_cancelAction;
    UiPort* m_ui = nullptr;
    QString m_handler;

    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::list<Run> m_runs;
    std::exception_ptr m_error;
};

} // namespace qw
