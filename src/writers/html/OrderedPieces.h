#pragma once

// Pieces of a document built on several threads and taken in their order on
// the caller's thread, so a file is written front to back while later pieces
// are still being built. Building stays at most a few pieces ahead of taking.

#include <QByteArray>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qw::writers {

// make(i) builds piece i (on any thread; it must touch nothing shared);
// take(i, piece) gets them in order, on the caller's thread, and returns false
// to stop: no later piece is taken then. Returns whether every piece was taken.
inline bool buildInOrder(int count, int threads, const std::function<QByteArray(int)>& make,
                         const std::function<bool(int, QByteArray&)>& take) {
    threads = std::clamp(threads, 1, std::max(1, count));
    if (threads == 1) {
        for (int i = 0; i < count; ++i) {
            QByteArray piece = make(i);
            if (!take(i, piece)) return false;
        }
        return true;
    }
    const int ahead = 3 * threads;
    std::mutex m;
    std::condition_variable ready, room;
    std::vector<std::optional<QByteArray>> done(static_cast<size_t>(count));
    int next = 0;     // the next piece to build
    int taken = 0;    // pieces taken so far
    bool stop = false;
    auto work = [&] {
        for (;;) {
            int i = 0;
            {
                std::unique_lock lock(m);
                room.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
                if (stop || next >= count) return;
                i = next++;
            }
            QByteArray piece = make(i);
            {
                std::lock_guard lock(m);
                done[size_t(i)] = std::move(piece);
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    bool all = true;
    for (int i = 0; i < count; ++i) {
        QByteArray piece;
        {
            std::unique_lock lock(m);
            ready.wait(lock, [&] { return done[size_t(i)].has_value(); });
            piece = std::move(*done[size_t(i)]);
            done[size_t(i)].reset();
        }
        const bool go = take(i, piece);
        {
            std::lock_guard lock(m);
            ++taken;
            if (!go) stop = true;
        }
        room.notify_all();
        if (!go) {
            all = false;
            break;
        }
    }
    for (std::thread& t : pool) t.join();
    return all;
}

} // namespace qw::writers
