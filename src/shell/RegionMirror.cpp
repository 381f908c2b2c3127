#include "shell/RegionMirror.h"

#include "shell/SettingsPage.h"
#include "shell/WordSearchPage.h"

namespace qw::shell {

RegionMirror::RegionMirror(SettingsPage& settings, WordSearchPage& wordSearch, QObject* parent)
    : QObject(parent), m_settings(settings), m_wordSearch(wordSearch) {}

void RegionMirror::followChoices() {
    // A new country brings its regions; a chosen region is chosen where the
    // word search shows that country.
    connect(&m_settings, &SettingsPage::landGewaehlt, this, [this] { regionenSpiegeln(); });
    connect(&m_settings, &SettingsPage::regionGewaehlt, this,
            [this] { m_wordSearch.regionWaehlen(m_settings.land(), m_settings.regionIndex()); });
}

void RegionMirror::regionenSpiegeln() {
    m_wordSearch.regionenUebernehmen(m_settings.regionen(), std::max(m_settings.regionIndex(), 0));
}

} // namespace qw::shell
