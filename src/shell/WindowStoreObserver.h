#pragma once

#include "store/StoreObserver.h"

namespace qw::shell {

class MainWindow;

// What the window does on the store's events, the start-up sequence among
// them: once the start-up load has ended the window narrows its side menu
// and shows the start page of the settings, or closes when the load ends
// the program.
class WindowStoreObserver : public store::StoreObserver {
public:
    explicit WindowStoreObserver(MainWindow& window) : m_w(window) {}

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
    MainWindow& m_w;
};

} // namespace qw::shell
