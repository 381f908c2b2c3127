#pragma once

#include "common/UiPort.h"
#include "store/ReferenceLists.h"

#include <QString>

#include <atomic>
#include <utility>

namespace qw::store {

// How the start-up load ended.
enum class StartupOutcome {
    Completed,    // definitions and lists are loaded
    EndsProgram,  // a version check failed or its upgrade was refused or failed
    Failed,       // a database error stopped the load; its message was shown
    NotOpened,    // the databases could not be opened
};

// What the store tells the program's window. Each call runs on the main
// thread through the UI port; what an observer does not override is ignored.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;

    // Draws one abbreviation code as the word preview (the start-up draws ".P").
    virtual void WortketteBilden(const QString& code) { (void)code; }
    // Fills the region boxes for the preset country.
    virtual void Einstellungen_RegionenSuchen() {}
    // The version text of the main dictionary on the imprint page.
    virtual void imprintVersionText(const QString& text) { (void)text; }
    // The precomputed-outline cache is not offered: hide its switch and label.
    virtual void hideOutlineCacheSwitch() {}
    // The dictionary-folder label of the settings page: bold when the
    // dictionaries come from another folder than the program's.
    virtual void dictionaryFolderLabel(bool bold) { (void)bold; }
    // The combo boxes the list fillers refill.
    virtual void languageBoxes(const LanguageBoxes& boxes) { (void)boxes; }
    virtual void countryBoxes(const CountryBoxes& boxes) { (void)boxes; }
    virtual void systemBox(const SystemBox& box) { (void)box; }
    // The dictionaries were opened anew: the transfer's caches are stale.
    virtual void emptyTransferCaches() {}
    // A cache was switched off by the store (a loader error, a re-open):
    // the switch on the main menu page shows it.
    virtual void dictionaryCacheSwitchOff() {}
    virtual void outlineCacheSwitchOff() {}
    // The start-up load has ended; the program decides what follows.
    virtual void startupLoadEnded(StartupOutcome outcome) { (void)outcome; }
};

// Hands the store's events to its observer on the main thread; without an
// observer nothing is called and the main thread is not waited for.
class StoreNotifier {
public:
    explicit StoreNotifier(UiPort& ui) : m_ui(ui) {}

    void setObserver(StoreObserver* observer) { m_observer = observer; }

    template <typename Event>
    void operator()(Event&& event) const {
        if (StoreObserver* o = m_observer.load()) m_ui.runOnMain([&] { event(*o); });
    }

private:
    UiPort& m_ui;
    std::atomic<StoreObserver*> m_observer{nullptr};
};

} // namespace qw::store
