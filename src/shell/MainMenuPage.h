#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;

namespace qw {
class UiPort;
}

namespace qw::shell {

struct UpdateNotes;

// What the main menu's controls ask of the window.
struct MainMenuPageHost {
    std::function<void()> PanelTextUebertragenZeigen;
    std::function<void()> PanelWortSuchenZeigen;
    std::function<void(bool on)> SwitchCacheWBsClick;
    std::function<void(bool on)> SwitchCacheStenogrammeClick;
};

// PanelHauptmenue: the two tiles, the update notes and the two cache switches.
class MainMenuPage : public QWidget {
    Q_OBJECT
public:
    MainMenuPage(QWidget* parent, UiPort& ui, MainMenuPageHost host);

    // The update check's notes in the footer.
    void showUpdateNotes(const UpdateNotes& notes);
    // The up-to-date note and its footer go, when the note is shown.
    void hideUpToDateNote();
    // A cache switch set off without a click (at start, or when its load ends the cache).
    void dictionaryCacheSwitchOff();
    void outlineCacheSwitchOff();
    // The outline cache's switch and its label go when the data has no precomputed outlines.
    void hideOutlineCacheSwitch();

private:
    UiPort& m_ui;
    MainMenuPageHost m_host;
    QWidget* m_notes;
    QWidget* m_upToDate;
    QCheckBox* m_dictionaryCache;
    QCheckBox* m_outlineCache;
    QWidget* m_outlineCacheLabel;
};

} // namespace qw::shell
