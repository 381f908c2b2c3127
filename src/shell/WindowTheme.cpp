#include "shell/WindowTheme.h"

#include "common/UiPort.h"
#include "preview/WordPreview.h"
#include "shell/ShellStyle.h"
#include "shell/SideMenu.h"
#include "shell/Theme.h"
#include "shell/TransferPage.h"
#include "shell/WindowHeader.h"
#include "shell/WordSearchPage.h"

#include <QFileInfo>
#include <QUrl>

namespace qw::shell {

namespace {

// A question's status colour in the variant of a theme; 0 for a colour
// that is none of them.
uint statusTwin(uint colour, bool light) {
    static constexpr std::pair<uint, uint> twins[] = {
        {0xFFD9534F, 0xFFB44442}, {0xFFF0AD4E, 0xFFBE893E}, {0xFF5CB85C, 0xFF468C46}};
    for (const auto& [hell, dunkel] : twins)
        if (colour == hell || colour == dunkel) return light ? hell : dunkel;
    return 0;
}

} // namespace

WindowTheme::WindowTheme(QWidget& window, UiPort& ui, WindowHeader& header, SideMenu& menu, TransferPage& transfer,
                         WordSearchPage& wordSearch, WindowThemeHost host)
    : QObject(&window), m_window(window), m_ui(ui), m_header(header), m_menu(menu), m_transfer(transfer),
      m_wordSearch(wordSearch), m_host(std::move(host)) {}

uint WindowTheme::headerBlue() const { return m_light ? HeaderBlueLight : HeaderBlueDark; }

void WindowTheme::setUpAtStart() {
    m_light = true;
    applyTheme(m_window, true);
    m_header.setColour(HeaderBlueLight);
}

void WindowTheme::LayoutHellDunkel() {
    if (m_light)
        LayoutHellDunkelUmschalten(false, HeaderBlueDark);
    else
        LayoutHellDunkelUmschalten(true, HeaderBlueLight);
}

void WindowTheme::LayoutHellDunkelUmschalten(bool light, uint headerColour) {
    guarded(m_ui, QStringLiteral("LayoutHellDunkelUmschalten"), [&] {
        // During a question the header keeps its meaning, in the theme's twin colour.
        const bool question = m_host.handOverMode && m_host.handOverMode();
        uint fill = headerColour;
        if (question) {
            fill = statusTwin(m_header.colour(), light);
            if (fill == 0) fill = m_wordSearch.frageFarbe(light);
            if (fill == 0) fill = headerColour;
        }
        m_header.setColour(fill);
        applyTheme(m_window, light);
        m_light = light;
        WebBrowserSurce_HellDunkel();
        applyThemePictures(m_window, light);
        m_menu.setIconColour(monochromeColour(light));
        // The word preview's page of the theme is loading now: a reload here
        // would reload the page it replaces.
    });
}

void WindowTheme::WebBrowserSurce_HellDunkel() {
    m_transfer.showPreviewFile(QUrl::fromLocalFile(m_host.transferPreviewPath()));
    const QString word = m_host.programFolder + (m_light ? preview::PreviewFileName : preview::PreviewFileNameDark);
    if (QFileInfo::exists(word)) m_wordSearch.showPreviewFile(QUrl::fromLocalFile(word));
}

} // namespace qw::shell
