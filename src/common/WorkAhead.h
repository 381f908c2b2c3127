#pragma once

#include "common/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace qw {

// A piece whose work writes its results in place.
struct NoPayload {};

// Pieces of work numbered 0, 1, 2 ... in the order their owner means to use
// them, done ahead on the pool's workers. The owner adds pieces, each with a
// payload that the work reads and fills, and hands them out to the workers
// up to a number of its choosing, which bounds how far they run ahead.
// Before the owner uses a piece it asks for it: done here when no worker has
// taken it yet (handed out or not), else waited for, so asking never waits
// for a free worker. A piece's exception comes out of get(). Workers are
// given to the pool only while handed-out pieces wait; a hand-out wakes one
// sleeping worker, and a woken worker wakes the next while more pieces wait.
// When the object ends, pieces a worker has begun finish and no further
// ones begin. Only the owner's thread calls the members.
template <class P = NoPayload>
class WorkAhead {
public:
    using Work = std::function<void(int, P&)>;

    struct Options {
        // Pool workers at once, at most; below 0: the pool's threads.
        int workers = -1;
        // While set, the workers take no further pieces; those asked for are
        // still done.
        const std::atomic<bool>* cancel = nullptr;
        // Made by each worker when it begins and held while it works: a
        // worker that gets none does nothing. Making one costs enough that
        // such workers wait for further pieces instead of ending, and that
        // one that gets none is not made again.
        std::function<std::shared_ptr<void>()> scope;
    };

    explicit WorkAhead(Work work, Options options = {}, WorkerPool& pool = WorkerPool::shared())
        : m_work(std::move(work)), m_cancel(options.cancel), m_scope(std::move(options.scope)),
          m_workers(std::clamp(options.workers < 0 ? pool.threads() : options.workers, 0, pool.threads())),
          m_tasks(pool) {}
    ~WorkAhead() {
        {
            std::lock_guard lock(m_mutex);
            m_end = true;
        }
        m_sleep.notify_all();
        m_tasks.drop();
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    int workers() const { return m_workers; }
    // Pieces added.
    int count() const { return m_count; }

    // A new piece; its number.
    int add(P payload = P()) {
        const int n = m_count;
        if ((n & Mask) == 0) newBlock();
        piece(n).payload = std::move(payload);
        ++m_count;
        return n;
    }
    // Workers may take the pieces below upTo.
    void handOut(int upTo) {
        upTo = std::min(upTo, m_count);
        if (upTo <= m_handedOut) return;
        m_handedOut = upTo;
        m_released.store(upTo);
        wake();
    }
    void handOutAll() { handOut(m_count); }
    int handedOut() const { return m_handedOut; }

    bool ready(int n) const { return piece(n).state.load(std::memory_order_acquire) == Done; }
    // Piece n is done when this returns.
    void ensure(int n) {
        Piece& p = piece(n);
        int state = p.state.load(std::memory_order_acquire);
        if (state == Done) return;
        if (state == Open && p.state.compare_exchange_strong(state, Taken)) return run(p, n);
        // A worker has it: most pieces are short.
        for (int spin = 0; spin < 64; ++spin) {
            if (p.state.load(std::memory_order_acquire) == Done) return;
            std::this_thread::yield();
        }
        std::unique_lock lock(m_mutex);
        int taken = Taken;
        p.state.compare_exchange_strong(taken, Waited);
        m_done.wait(lock, [&] { return p.state.load(std::memory_order_acquire) == Done; });
    }
    // The payload of piece n, done; its exception, if it threw.
    P& get(int n) {
        ensure(n);
        Piece& p = piece(n);
        if (p.error) std::rethrow_exception(p.error);
        return p.payload;
    }
    // The payload as it stands (the owner's, or done).
    P& operator[](int n) { return piece(n).payload; }

private:
    enum : int { Open, Taken, Waited, Done };
    static constexpr int Shift = 8;
    static constexpr int Mask = (1 << Shift) - 1;

    struct Piece {
        P payload{};
        std::exception_ptr error;
        std::atomic<int> state{Open};
    };

    // Blocks of pieces never move; a worker reaches a handed-out piece
    // through the directory of blocks current when it was handed out, or a
    // later one. Old directories stay until the end.
    Piece& piece(int n) const {
        return m_directory.load(std::memory_order_acquire)[size_t(n) >> Shift][size_t(n) & Mask];
    }
    void newBlock() {
        const size_t b = m_blocks.size();
        m_blocks.push_back(std::make_unique<Piece[]>(size_t(1) << Shift));
        if (b >= m_directorySize) {
            const size_t size = std::max<size_t>(8, 2 * m_directorySize);
            auto directory = std::make_unique<Piece*[]>(size);
            for (size_t k = 0; k < b; ++k) directory[k] = m_blocks[k].get();
            m_directory.store(directory.get(), std::memory_order_release);
            m_directories.push_back(std::move(directory));
            m_directorySize = size;
        }
        m_directories.back()[b] = m_blocks.back().get();
    }

    void run(Piece& p, int n) {
        try {
            m_work(n, p.payload);
        } catch (...) {
            p.error = std::current_exception();
        }
        if (p.state.exchange(Done, std::memory_order_acq_rel) == Waited) {
            { std::lock_guard lock(m_mutex); }
            m_done.notify_all();
        }
    }

    bool stopped() const { return m_end.load() || (m_cancel && m_cancel->load()); }
    bool more() const { return !stopped() && m_next.load() < m_released.load(); }

    // The next handed-out piece nobody has taken; -1 for none.
    int claim() {
        for (;;) {
            if (stopped()) return -1;
            int n = m_next.load();
            if (n >= m_released.load()) return -1;
            if (!m_next.compare_exchange_weak(n, n + 1)) continue;
            Piece& p = piece(n);
            int open = Open;
            if (p.state.compare_exchange_strong(open, Taken)) return n;
        }
    }

    void wakeOne() {
        { std::lock_guard lock(m_mutex); }
        m_sleep.notify_one();
    }

    // One sleeping worker is woken (it wakes the next when there is more to
    // do); more are given to the pool while fewer than the pieces waiting.
    void wake() {
        if (m_sleeping.load() > 0) wakeOne();
        const int waiting = m_released.load() - m_next.load();
        for (int a = m_active.load(); a < std::min(m_workers, waiting);) {
            if (m_active.compare_exchange_weak(a, a + 1)) {
                m_tasks.start([this] { workOn(); });
                a = m_active.load();
            }
        }
    }

    void workOn() {
        std::shared_ptr<void> scope;
        // One without its scope keeps its place, so that none is made again.
        if (m_scope && !(scope = m_scope())) return;
        bool woken = false;
        for (;;) {
            const int n = claim();
            if (n >= 0) {
                if (woken && more() && m_sleeping.load() > 0) wakeOne();
                woken = false;
                run(piece(n), n);
                continue;
            }
            if (!m_scope) {
                // Leaves, unless pieces were handed out meanwhile and its
                // place is still free.
                m_active.fetch_sub(1);
                if (!more()) return;
                int a = m_active.load();
                if (a >= m_workers || !m_active.compare_exchange_strong(a, a + 1)) return;
                continue;
            }
            std::unique_lock lock(m_mutex);
            m_sleeping.fetch_add(1);
            m_sleep.wait(lock, [this] { return m_end.load() || more(); });
            m_sleeping.fetch_sub(1);
            if (m_end.load()) return;
            woken = true;
        }
    }

    const Work m_work;
    const std::atomic<bool>* const m_cancel;
    const std::function<std::shared_ptr<void>()> m_scope;
    const int m_workers;

    // The owner's.
    int m_count = 0;
    int m_handedOut = 0;
    std::vector<std::unique_ptr<Piece[]>> m_blocks;
    std::vector<std::unique_ptr<Piece*[]>> m_directories;  // the last is the current one
    size_t m_directorySize = 0;

    std::atomic<Piece**> m_directory{nullptr};
    std::atomic<int> m_released{0};  // pieces handed out
    std::atomic<int> m_next{0};      // the next one for a worker
    std::atomic<int> m_active{0};    // workers given to the pool and not ended
    std::atomic<int> m_sleeping{0};  // changed under the lock
    std::atomic<bool> m_end{false};  // set under the lock
    std::mutex m_mutex;
    std::condition_variable m_sleep;  // pieces handed out, or the end
    std::condition_variable m_done;   // a piece the owner waits for is done
    PoolTasks m_tasks;                // last: ends first
};

// Pieces of a result made on the pool's workers and taken in their order on
// this thread, so that a file is written front to back while later pieces
// are still made. Making stays at most a few pieces ahead of taking; with
// one thread every piece is made here. make(i) makes piece i (on any
// thread; it must touch nothing shared); take(i, piece) gets them in order
// and returns false to stop: no later piece is taken then. A piece's
// exception comes out here. Returns whether every piece was taken.
template <class Make, class Take>
bool buildInOrder(int count, int threads, Make&& make, Take&& take) {
    using Piece = std::decay_t<decltype(make(0))>;
    threads = std::clamp(threads, 1, std::max(1, count));
    typename WorkAhead<Piece>::Options options;
    options.workers = threads == 1 ? 0 : threads;
    WorkAhead<Piece> work([&make](int i, Piece& piece) { piece = make(i); }, options);
    const int ahead = threads == 1 ? 1 : 3 * threads;
    for (int i = 0; i < count; ++i) {
        while (work.count() < std::min(count, i + ahead)) work.add();
        work.handOutAll();
        Piece piece = std::move(work.get(i));
        if (!take(i, piece)) return false;
    }
    return true;
}

} // namespace qw
