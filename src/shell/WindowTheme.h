#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace qw {
class UiPort;
}

namespace qw::shell {

class SideMenu;
class TransferPage;
class WindowHeader;
class WordSearchPage;

// What the theme asks of the window.
struct WindowThemeHost {
    // A question of the transfer waits: the header keeps its status colour.
    std::function<bool()> handOverMode;
    // The transfer's preview file and the folder of the word preview pages.
    std::function<QString()> transferPreviewPath;
    QString programFolder;
};

// The light and the dark look (LightTheme): a change recolours the header
// (a question's status colour into its twin), the palette, the icons and
// the frames, and points both preview browsers at the theme's page.
class WindowTheme : public QObject {
    Q_OBJECT
public:
    WindowTheme(QWidget& window, UiPort& ui, WindowHeader& header, SideMenu& menu, TransferPage& transfer,
                WordSearchPage& wordSearch, WindowThemeHost host);

    bool LightTheme() const { return m_light; }
    // The header's blue of the theme.
    uint headerBlue() const;
    // The light look the window starts with.
    void setUpAtStart();
    // The other theme than the present one.
    void LayoutHellDunkel();
    // Applies one theme: the light flag and the header colour outside a question.
    void LayoutHellDunkelUmschalten(bool light, uint headerColour);
    // The preview browsers on the transfer's preview and the word preview of the theme.
    void WebBrowserSurce_HellDunkel();

private:
    QWidget& m_window;
    UiPort& m_ui;
    WindowHeader& m_header;
    SideMenu& m_menu;
    TransferPage& m_transfer;
    WordSearchPage& m_wordSearch;
    WindowThemeHost m_host;
    bool m_light = true;
};

} // namespace qw::shell
