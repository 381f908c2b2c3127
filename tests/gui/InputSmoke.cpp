// The driver itself, through the program: text typed and corrected on the X
// display is what the program's transfer turns into outlines.

#include "GuiDriver.h"
#include "shell/TransferPage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTextEdit>

using namespace qw::test;

TEST(Gui, XInput) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    qw::gui::Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    s.window->PanelTextUebertragenZeigen();
    auto* page = s.window->transferPage();
    auto* memo = MemoKurztext_MTUE(*page);
    memo->clear();
    qw::gui::XInput x;
    ASSERT_TRUE(x.focus(s.window.get()) && x.click(memo) && x.type(QStringLiteral("und Haus"))) << qPrintable(x.lastError());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(x.key(QStringLiteral("BackSpace"))) << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] { return memo->toPlainText() == QStringLiteral("und "); }, 3000))
        << "memo holds \"" << memo->toPlainText().toStdString() << "\"";
    // The preview run by a real click draws the typed word and not the erased one.
    const QString preview = folder.path() + QStringLiteral("Stenografie_TextZuSVG.svg");
    QFile::remove(preview);
    ASSERT_TRUE(x.click(ButtonUebertragen_MTUE(*page))) << qPrintable(x.lastError());
    auto svg = [&] {
        QFile f(preview);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_TRUE(qw::gui::waitUntil(
        [&] { return s.window->tasks().transfer().isFinished() && svg().contains("<title>und</title>"); }, 30000))
        << "the preview does not draw the typed word: " << s.dialogs.dialogTexts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(svg().contains("Haus")) << "the preview draws the erased word";
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("xinput_transfer.png")))) << "no screenshot";
}
