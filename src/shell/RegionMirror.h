#pragma once

#include <QObject>

namespace qw::shell {

class SettingsPage;
class WordSearchPage;

// The settings page's region choice, mirrored into the word search: the
// regions of the settings' country go into the word search's region box,
// and a region the user chooses in the settings is chosen there as well
// when the word search shows the same country.
class RegionMirror : public QObject {
    Q_OBJECT
public:
    RegionMirror(SettingsPage& settings, WordSearchPage& wordSearch, QObject* parent);

    // From now on the user's choices of country and region in the settings
    // reach the word search.
    void followChoices();
    // The settings' region list into the word search's region box.
    void regionenSpiegeln();

private:
    SettingsPage& m_settings;
    WordSearchPage& m_wordSearch;
};

} // namespace qw::shell
