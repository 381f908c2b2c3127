#pragma once

#include "common/DictionaryEntries.h"
#include "common/UiPort.h"
#include "store/LoadableCache.h"
#include "store/StoreConnection.h"
#include "store/StoreObserver.h"

#include <QString>
#include <QVector>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qw::store {

// The five dictionary caches, loaded and emptied together.
struct DictionaryCaches {
    HeadwordCache headwords;
    MainNoteCache mainNotes;
    UserNoteCache userNotes;
    MainOutlineCache mainRows;
    UserOutlineCache userRows;
    void clear();
    void squeeze();
};

// The dictionary caches and the precomputed-outline cache, each loaded by
// a task of its own when its switch is turned on.
class StoreCaches {
public:
    StoreCaches(UiPort& ui, const StoreNotifier& notify, StoreConnection& connection);
    StoreCaches(const StoreCaches&) = delete;
    StoreCaches& operator=(const StoreCaches&) = delete;

    // ---------------------------------------------------- dictionary caches

    // The switch "Cache Wörterbücher" has changed to on.
    void SwitchCacheWBsClick(bool on);
    // The switch is on (the caches are loading or loaded).
    bool DictionaryCacheLoaded() const { return m_dict.state() != CacheState::Off; }
    CacheState dictionaryCacheState() const { return m_dict.state(); }
    // The owner of the loader task (cancel, wait, finished).
    TaskOwner& dictionaryLoader() { return m_dict.loader(); }
    const TaskOwner& dictionaryLoader() const { return m_dict.loader(); }

    // Runs read(caches) under the cache's read lock when the caches are
    // loaded; false (and read not called) otherwise.
    template <typename Read>
    bool readDictionaryCaches(Read&& read) const {
        return m_dict.read(std::forward<Read>(read));
    }

    // What the dictionary editing changes while the caches are loaded; each
    // does nothing otherwise. A user headword gets its number unless its
    // entry already has one (false then).
    bool cacheUserHeadword(const QString& word, quint32 nrCust);
    void uncacheUserHeadword(const QString& word);
    bool cacheUserNote(quint32 nr, const QString& note);
    // Replaces the cached rows of a user headword (in the cache's order);
    // returns the positions that did not fit.
    QVector<int> cacheUserRows(quint32 headword, const QVector<TDictWBKuerzelEintrag>& rows);
    // Runs refresh (a change of the caches after a write of the user
    // dictionary) now, or, while a cache load runs, once that load has
    // published what it read, which may predate the write. Refreshes never
    // run at the same time; they must not reach the user.
    void refreshDictionaryCaches(std::function<void()> refresh);

    // ------------------------------------------- precomputed-outline cache

    // The switch "Cache Stenogramme" has changed to on.
    void SwitchCacheStenogrammeClick(bool on);
    bool OutlineCacheLoaded() const { return m_curves.state() != CacheState::Off; }
    CacheState outlineCacheState() const { return m_curves.state(); }
    TaskOwner& outlineLoader() { return m_curves.loader(); }
    const TaskOwner& outlineLoader() const { return m_curves.loader(); }
    // The precomputed outline of a WBKuerzel row, when the cache is loaded and holds it.
    std::optional<QString> outlineCurve(quint32 lfdNrKuerzel) const;
    qsizetype outlineCurveCount() const;
    void removeOutlineCurve(quint32 lfdNrKuerzel);

    // ------------------------------------------------------------- both

    // Switches both caches off, and their switches show it (their row
    // numbers no longer hold).
    void switchCachesOff();
    // Running loads stop at their next row (at the owner's end).
    void cancelLoads();

private:
    void WoerterbuecherInDenCacheLaden(quint64 generation);
    void fillDictionaryCaches(DictionaryCaches& caches, quint64 generation);
    void StenogrammeInDenCacheLaden(quint64 generation);
    void fillOutlineCurves(OutlineCurveCache& curves, quint64 generation);
    template <typename Data, typename Load>
    void switchCache(LoadableCache<Data>& cache, bool on, const QString& handler, const QString& alreadyLoaded,
                     Load load);
    template <typename Data>
    void endCacheLoad(LoadableCache<Data>& cache, quint64 generation, std::optional<Data> fresh,
                      void (StoreObserver::*switchedOff)());

    UiPort& m_ui;
    const StoreNotifier& m_notify;
    StoreConnection& m_connection;

    LoadableCache<DictionaryCaches> m_dict;
    LoadableCache<OutlineCurveCache> m_curves;

    std::mutex m_pendingMutex;  // guards m_pendingRefreshes and the load's end
    std::vector<std::function<void()>> m_pendingRefreshes;
    std::mutex m_refreshMutex;  // one refresh at a time
};

} // namespace qw::store
