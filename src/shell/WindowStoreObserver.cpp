#include "shell/WindowStoreObserver.h"

#include "preview/WordPreview.h"
#include "shell/ImprintPage.h"
#include "shell/MainMenuPage.h"
#include "shell/MainWindow.h"
#include "shell/RegionMirror.h"
#include "shell/SettingsPage.h"
#include "shell/TransferPage.h"
#include "shell/TransferRunner.h"
#include "shell/WordSearchPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace qw::shell {

void WindowStoreObserver::WortketteBilden(const QString& code) {
    if (preview::WordPreview* wp = m_w.m_store ? m_w.m_store->wordPreview() : nullptr) wp->startupPreview(code);
}

void WindowStoreObserver::Einstellungen_RegionenSuchen() {
    m_w.m_settingsPage->Einstellungen_RegionenSuchen();
    m_w.m_regions->regionenSpiegeln();
}

void WindowStoreObserver::imprintVersionText(const QString& text) { m_w.m_imprintPage->setDictionaryVersion(text); }

void WindowStoreObserver::hideOutlineCacheSwitch() { m_w.m_mainMenuPage->hideOutlineCacheSwitch(); }

void WindowStoreObserver::dictionaryFolderLabel(bool bold) { m_w.m_settingsPage->dictionaryFolderLabel(bold); }

void WindowStoreObserver::languageBoxes(const store::LanguageBoxes& b) {
    m_w.m_transferPage->fillLanguageBoxes(b.items, b.index1, b.index2, b.text1, b.text2);
    m_w.m_settingsPage->fillLanguageBoxes(b);
}

void WindowStoreObserver::countryBoxes(const store::CountryBoxes& b) {
    m_w.m_settingsPage->fillCountryBox(b);
    // The word search's country field shows the preset country as well.
    m_w.m_wordSearchPage->laenderUebernehmen(b.items, b.index, b.text);
}

void WindowStoreObserver::emptyTransferCaches() {
    if (m_w.m_transfer) m_w.m_transfer->ArbeitsCachesLeeren();
}

void WindowStoreObserver::dictionaryCacheSwitchOff() { m_w.m_mainMenuPage->dictionaryCacheSwitchOff(); }

void WindowStoreObserver::outlineCacheSwitchOff() { m_w.m_mainMenuPage->outlineCacheSwitchOff(); }

void WindowStoreObserver::startupLoadEnded(store::StartupOutcome outcome) {
    switch (outcome) {
    case store::StartupOutcome::Completed: {
        const SettingsValues& s = m_w.settings();
        if (s.EinstSeitenmenue != 0) m_w.KlappeReduzieren();
        if (s.EinstMaske >= 1 && s.EinstMaske <= 5) m_w.showPage(Page(s.EinstMaske));
        return;
    }
    case store::StartupOutcome::EndsProgram:
        // Closing the main window ends the program.
        QTimer::singleShot(0, &m_w, &QWidget::close);
        return;
    case store::StartupOutcome::Failed:
    case store::StartupOutcome::NotOpened:
        return;
    }
}

} // namespace qw::shell
