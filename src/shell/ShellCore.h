#pragma once

#include "common/Result.h"
#include "common/Settings.h"
#include "common/UiPort.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace qw::store {
class DataStore;
class StoreObserver;
}
namespace qw::preview {
class WordPreview;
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

    // The two switches of the main menu; a switch turned on starts its
    // loader as a task of the store.
    virtual void SwitchCacheWBsClick(bool on) = 0;
    virtual void SwitchCacheStenogrammeClick(bool on) = 0;

    // Asks the store's own tasks to end before the program does.
    virtual void beginShutdown() {}
    // Waits at most ms for the store's own tasks; false when one still runs.
    virtual bool waitForTasks(int ms) {
        (void)ms;
        return true;
    }
    // Whether one of the store's own tasks still runs.
    virtual bool tasksRunning() const { return false; }

    // The core behind the word-search page; null when none is built in.
    virtual store::DataStore* dataStore() { return nullptr; }
    virtual preview::WordPreview* wordPreview() { return nullptr; }
    // The modes the preview's outline engine builds with: the transfer's
    // handling of words without outline and its omission sign, whether a
    // typed code is being checked and whether a question is pending.
    virtual void previewModes(int woerterOhneKuerzel, int auslassung, bool kontrolle, bool handOver) {
        (void)woerterOhneKuerzel, (void)auslassung, (void)kontrolle, (void)handOver;
    }
    // The preview engine's error flag of its last build (either mode).
    virtual bool KuerzelFehler() const { return false; }
    // Whether the preview engine, in its current modes, draws the code
    // without an error; tried quietly, nothing is shown.
    virtual bool kuerzelZeichenbar(const QString& code) const {
        (void)code;
        return false;
    }
};

// Builds the store on the program folder; the store tells observer, on the
// main thread, what the window must hear.
using StoreFactory =
    std::function<std::unique_ptr<StoreAccess>(UiPort& ui, SettingsValues& settings, const QString& programFolder,
                                               store::StoreObserver& observer)>;

// The store the program runs on; empty while none is built in.
StoreFactory defaultStoreFactory();

} // namespace qw::shell
