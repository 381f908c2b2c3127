// The driver itself, through the program: text typed and corrected on the X
// display is what the program's transfer turns into outlines.

#include "GuiDriver.h"
#include "shell/TransferPage.h"

#include <QFile>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>

QW_GUI_SCENARIO(xinput) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return std::fprintf(stderr, "no program folder\n"), 1;
    qw::gui::Session s(folder.path());
    if (!s.started) return std::fprintf(stderr, "start-up load did not finish\n"), 1;
    s.window->PanelTextUebertragenZeigen();
    auto* page = s.window->transferPage();
    auto* memo = page->MemoKurztext_MTUE;
    memo->clear();
    qw::gui::XInput x;
    if (!x.focus(s.window.get()) || !x.click(memo) || !x.type(QStringLiteral("und Haus")))
        return std::fprintf(stderr, "%s\n", qPrintable(x.lastError())), 1;
    for (int i = 0; i < 4; ++i)
        if (!x.key(QStringLiteral("BackSpace")))
        return std::fprintf(stderr, "%s\n", qPrintable(x.lastError())), 1;
    if (!qw::gui::waitFor([&] { return memo->toPlainText() == QStringLiteral("und "); }, 3000))
        return std::fprintf(stderr, "memo holds \"%s\"\n", qPrintable(memo->toPlainText())), 1;
    // The preview run by a real click draws the typed word and not the erased one.
    const QString preview = folder.path() + QStringLiteral("Stenografie_TextZuSVG.svg");
    QFile::remove(preview);
    if (!x.click(page->ButtonUebertragen_MTUE)) return std::fprintf(stderr, "%s\n", qPrintable(x.lastError())), 1;
    auto svg = [&] {
        QFile f(preview);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    if (!qw::gui::waitFor([&] { return s.window->TransferTaskSlot.isFinished() && svg().contains("<title>und</title>"); },
                          30000))
        return std::fprintf(stderr, "the preview does not draw the typed word: %s\n",
                            qPrintable(s.dialogs.dialogTexts().join(QStringLiteral(" | ")))), 1;
    if (svg().contains("Haus")) return std::fprintf(stderr, "the preview draws the erased word\n"), 1;
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/xinput_transfer.png")))
        return std::fprintf(stderr, "no screenshot\n"), 1;
    return 0;
}
