#pragma once

#include "store/StoreObserver.h"

#include <functional>

namespace qw::preview {
class WordPreview;
}

namespace qw::shell {

class ImprintPage;
class MainMenuPage;
class RegionMirror;
class SettingsPage;
class TransferPage;
class TransferRunner;
class WordSearchPage;

// Whom the store's events reach: the pages, the region mirror, and what the
// window does at the end of the start-up load.
struct WindowStoreParts {
    MainMenuPage& mainMenu;
    TransferPage& transfer;
    WordSearchPage& wordSearch;
    SettingsPage& settings;
    ImprintPage& imprint;
    RegionMirror& regions;
    // The word preview and the transfer; either may be missing.
    std::function<preview::WordPreview*()> wordPreview;
    std::function<TransferRunner*()> runner;
    // The load has ended well: the side menu and the start page of the settings.
    std::function<void()> showStartPage;
    // The load ends the program.
    std::function<void()> endProgram;
};

// What the window does on the store's events, the start-up sequence among
// them: once the start-up load has ended the window narrows its side menu
// and shows the start page of the settings, or closes when the load ends
// the program.
class WindowStoreObserver : public store::StoreObserver {
public:
    explicit WindowStoreObserver(WindowStoreParts parts) : m_p(std::move(parts)) {}

    void WortketteBilden(const QString& code) override;
    void Einstellungen_RegionenSuchen() override;
    void imprintVersionText(const QString& text) override;
    void hideOutlineCacheSwitch() override;
    void dictionaryFolderLabel(bool bold) override;
    void languageBoxes(const store::LanguageBoxes& boxes) override;
    void countryBoxes(const store::CountryBoxes& boxes) override;
    void emptyTransferCaches() override;
    void dictionaryCacheSwitchOff() override;
    void outlineCacheSwitchOff() override;
    void startupLoadEnded(store::StartupOutcome outcome) override;

private:
    WindowStoreParts m_p;
};

} // namespace qw::shell
