/*
 * Passes the store's events on to the pages and window parts concerned, and holds nothing but the
 * references and callbacks in m_p. The language and country lists go to two pages each, so that
 * both offer the same entries. The word preview and the transfer are asked for anew on each event;
 * when one is null, its event is dropped.
 */
#include "shell/WindowStoreObserver.h"

#include "preview/WordPreview.h"
#include "shell/ImprintPage.h"
#include "shell/MainMenuPage.h"
#include "shell/RegionMirror.h"
#include "shell/SettingsPage.h"
#include "shell/TransferPage.h"
#include "shell/TransferRunner.h"
#include "shell/WordSearchPage.h"

namespace qw::shell {

void WindowStoreObserver::WortketteBilden(const QString& code) {
    if (preview::WordPreview* wp = m_p.wordPreview()) wp->startupPreview(code);
}

void WindowStoreObserver::Einstellungen_RegionenSuchen() {
    m_p.settings.Einstellungen_RegionenSuchen();
    // The mirror follows the settings page's search, so that it can take up the regions found
    // there.
    m_p.regions.regionenSpiegeln();
}

void WindowStoreObserver::imprintVersionText(const QString& text) { m_p.imprint.setDictionaryVersion(text); }

void WindowStoreObserver::hideOutlineCacheSwitch() { m_p.mainMenu.hideOutlineCacheSwitch(); }

void WindowStoreObserver::dictionaryFolderLabel(bool bold) { m_p.settings.dictionaryFolderLabel(bold); }

void WindowStoreObserver::languageBoxes(const store::LanguageBoxes& b) {
    m_p.transfer.fillLanguageBoxes(b.items, b.index1, b.index2, b.text1, b.text2);
    m_p.settings.fillLanguageBoxes(b);
}

void WindowStoreObserver::countryBoxes(const store::CountryBoxes& b) {
    m_p.settings.fillCountryBox(b);
    // The word search's country field shows the preset country as well.
    m_p.wordSearch.laenderUebernehmen(b.items, b.index, b.text);
}

void WindowStoreObserver::emptyTransferCaches() {
    if (TransferRunner* r = m_p.runner()) r->ArbeitsCachesLeeren();
}

void WindowStoreObserver::dictionaryCacheSwitchOff() { m_p.mainMenu.dictionaryCacheSwitchOff(); }

void WindowStoreObserver::outlineCacheSwitchOff() { m_p.mainMenu.outlineCacheSwitchOff(); }

void WindowStoreObserver::startupLoadEnded(store::StartupOutcome outcome) {
    // There is no default branch, so a compiler can report an outcome added later. After Failed
    // and NotOpened the window stays as it is: neither the start page nor the end of the program
    // follows.
    switch (outcome) {
    case store::StartupOutcome::Completed:
        m_p.showStartPage();
        return;
    case store::StartupOutcome::EndsProgram:
        m_p.endProgram();
        return;
    case store::StartupOutcome::Failed:
    case store::StartupOutcome::NotOpened:
        return;
    }
}

} // namespace qw::shell
