#pragma once

#include "common/Result.h"
#include "common/Settings.h"
#include "common/UiPort.h"

#include <QFuture>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qw::store {
class DataStore;
}

namespace qw::shell {

// What the window asks of the data store: the connection, the start-up
// load, the cache switches and the empty transfer preview.
class StoreAccess {
public:
    virtual ~StoreAccess();

    // The common cancel request.
    virtual std::atomic<bool>& AbortRequested() = 0;

    virtual void DBsOeffnen() = 0;
    virtual bool DatabasesOpen() const = 0;

    // The body of the start-up task; its first act shows the progress bar.
    virtual void ZeichenDefinitionenLaden() = 0;

    // The Prolog of page template "TextZuSVG"; empty when the row is
    // missing. A failed query is an error.
    virtual Result<QString> LeereVorschauProlog() = 0;

    // The two switches of the main menu. A switch turned on that starts its
    // loader returns the loader's task for its slot.
    virtual QFuture<void> SwitchCacheWBsClick(bool on) = 0;
    virtual QFuture<void> SwitchCacheStenogrammeClick(bool on) = 0;

    // Asks the store's own work to end before the program does.
    virtual void beginShutdown() {}

    // The data store behind this view, for the pages that work on it; null
    // for a stand-in.
    virtual store::DataStore* coreStore() { return nullptr; }
};

// The window's calls into the store while it loads: the store calls these
// on the main thread.
struct StoreWindowHooks {
    std::function<void()> KlappeReduzieren;
    std::function<void()> closeMainWindow;
    std::function<void(const QString&)> imprintVersionText;
    std::function<void()> hideOutlineCacheSwitch;
    std::function<void(bool)> dictionaryFolderLabel;
    // The store switched a cache off itself.
    std::function<void()> dictionaryCacheSwitchOff;
    std::function<void()> outlineCacheSwitchOff;
    // The dictionaries were opened anew: the transfer's caches are stale.
    std::function<void()> emptyTransferCaches;
    // The two language boxes of the transfer page: items, the indexes and
    // texts of the first and second language.
    std::function<void(const QStringList&, int, int, const QString&, const QString&)> languageBoxes;
    // The width of the word-search page's preview area, which the word
    // preview centres its drawing in.
    std::function<float()> previewAreaWidth;
};

using StoreFactory =
    std::function<std::unique_ptr<StoreAccess>(UiPort& ui, SettingsValues& settings, const QString& programFolder,
                                               const StoreWindowHooks& hooks)>;

// The store the program runs on; empty while none is built in.
StoreFactory defaultStoreFactory();

} // namespace qw::shell
