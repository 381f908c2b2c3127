#pragma once

#include "common/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

// Work on the items of a long list in shares, side by side.
namespace qw::engine {

// How many workers inShares uses at most.
inline size_t shareWorkers() { return size_t(std::max(1, WorkerPool::shared().threads())); }

// Calls work(from, to, worker) for the shares [0, share), [share, 2 share),
// ... of count items, each share once: all on this thread (worker 0) when
// there is one share, else on up to one worker of the pool per processor,
// this thread among them; worker numbers them from 0, so each can keep a
// scratch of its own. Returns when every share is done.
template <class Work>
void inShares(size_t count, size_t share, Work&& work) {
    const size_t shares = (count + share - 1) / share;
    if (shares <= 1) {
        if (count > 0) work(size_t(0), count, size_t(0));
        return;
    }
    const size_t workers = std::min<size_t>(shares, shareWorkers());
    std::atomic<size_t> next{0};
    auto run = [&](size_t worker) {
        for (size_t s; (s = next.fetch_add(1)) < shares;) work(s * share, std::min(count, (s + 1) * share), worker);
    };
    PoolTasks helpers;
    for (size_t w = 1; w < workers; ++w) helpers.start([&run, w] { run(w); });
    run(0);
    helpers.wait();
}

} // namespace qw::engine
