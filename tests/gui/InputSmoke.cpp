// The driver itself: typed text and keys reach the window through the X server.

#include "GuiDriver.h"
#include "shell/TransferPage.h"

#include <QTextEdit>

#include <cstdio>

QW_GUI_SCENARIO(xinput) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return std::fprintf(stderr, "no program folder\n"), 1;
    qw::gui::Session s(folder.path());
    if (!s.started) return std::fprintf(stderr, "start-up load did not finish\n"), 1;
    s.window->PanelTextUebertragenZeigen();
    auto* memo = s.window->transferPage()->MemoKurztext_MTUE;
    memo->clear();
    qw::gui::XInput x;
    if (!x.focus(s.window.get()) || !x.click(memo) || !x.type(QStringLiteral("Sitzung")) || !x.key("BackSpace"))
        return std::fprintf(stderr, "%s\n", qPrintable(x.lastError())), 1;
    if (!qw::gui::waitFor([&] { return memo->toPlainText() == QStringLiteral("Sitzun"); }, 3000))
        return std::fprintf(stderr, "memo holds \"%s\"\n", qPrintable(memo->toPlainText())), 1;
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/xinput_transfer.png")))
        return std::fprintf(stderr, "no screenshot\n"), 1;
    return 0;
}
