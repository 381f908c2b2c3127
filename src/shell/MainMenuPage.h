#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QToolButton;

namespace qw::shell {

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
    MainMenuPage(QWidget* parent, MainMenuPageHost host);

    QToolButton* ButtonTextUebertragen;
    QToolButton* ButtonWortSuchen;
    QWidget* LayoutHauptmenueFuss;
    QWidget* LayoutHauptmenueAktuell;
    QCheckBox* SwitchCacheWBs;
    QCheckBox* SwitchCacheStenogramme;

private:
    MainMenuPageHost m_host;
};

} // namespace qw::shell
