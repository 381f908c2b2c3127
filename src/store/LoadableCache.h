#pragma once

#include "common/TaskOwner.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace qw::store {

// A cache is off, being loaded, or loaded; readers use it only when loaded.
enum class CacheState { Off, Loading, Loaded };

// A cache that a task loads into fresh data and then publishes. Every
// switch-off advances the generation, so a load that was switched off
// notices it at its next row and never publishes what it read. Data needs
// clear() and squeeze().
template <typename Data>
class LoadableCache {
public:
    LoadableCache() { m_loader.setCancelAction([this] { cancel(); }); }

    CacheState state() const { return m_state.load(); }

    // Runs fn(data) under the read lock when loaded; false (fn not run) otherwise.
    template <typename Fn>
    bool read(Fn&& fn) const {
        // Not loaded: no lock, which the lookups of a run's threads would share.
        if (m_state.load() != CacheState::Loaded) return false;
        std::shared_lock lock(m_mutex);
        if (m_state.load() != CacheState::Loaded) return false;
        fn(static_cast<const Data&>(m_data));
        return true;
    }

    // Runs fn(data) under the write lock when loaded; false (fn not run) otherwise.
    template <typename Fn>
    bool change(Fn&& fn) {
        std::unique_lock lock(m_mutex);
        if (m_state.load() != CacheState::Loaded) return false;
        fn(m_data);
        return true;
    }

    // Off becomes loading: the generation of the new load, or nothing when
    // the cache is loading or loaded already.
    std::optional<quint64> beginLoad() {
        std::unique_lock lock(m_mutex);
        if (m_state.load() != CacheState::Off) return std::nullopt;
        m_state = CacheState::Loading;
        return ++m_generation;
    }

    bool cancelled(quint64 generation) const { return m_generation.load() != generation; }

    // Ends a load: fresh data becomes the cache; without (the load failed)
    // the cache goes off and stays empty. A load that was switched off
    // meanwhile changes nothing. True when the load failed.
    bool endLoad(quint64 generation, std::optional<Data> fresh) {
        std::unique_lock lock(m_mutex);
        if (cancelled(generation)) return false;
        if (fresh) {
            m_data = std::move(*fresh);
            m_state = CacheState::Loaded;
            return false;
        }
        ++m_generation;
        m_state = CacheState::Off;
        m_data.clear();
        return true;
    }

    // Empties the cache and ends a running load.
    void switchOff() {
        std::unique_lock lock(m_mutex);
        ++m_generation;
        m_state = CacheState::Off;
        m_data.clear();
        m_data.squeeze();
    }

    // Ends a running load without touching the data (at shutdown).
    void cancel() { ++m_generation; }

    // The owner of the loader's task; its cancel ends a running load.
    TaskOwner& loader() { return m_loader; }
    const TaskOwner& loader() const { return m_loader; }

private:
    mutable std::shared_mutex m_mutex;
    Data m_data;
    std::atomic<CacheState> m_state{CacheState::Off};
    std::atomic<quint64> m_generation{0};
    TaskOwner m_loader;  // last: its end waits for the load
};

} // namespace qw::store
