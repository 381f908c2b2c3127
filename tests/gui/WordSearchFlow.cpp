// The word search typed into the real window: a headword lists its
// outlines, a compound gets a proposal, Enter in the abbreviation field
// draws the code, and a zoom button redraws once.

#include "GuiDriver.h"
#include "shell/Icons.h"
#include "shell/OutlineGrid.h"
#include "shell/WordSearchPage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace qw::test;

TEST(Gui, WordSearch) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    qw::gui::Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    qw::gui::XInput x;
    s.window->PanelWortSuchenZeigen();
    auto* page = s.window->wordSearchPage();
    ASSERT_TRUE(x.focus(s.window.get()) && x.click(ComboEditSuchfeld(*page)) && x.type(QStringLiteral("und")) &&
                x.key(QStringLiteral("Return")))
        << "input failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] { return StringGridStenokuerzel(*page)->rowCount() > 0; }, 5000))
        << "no outlines listed for " << qPrintable(ComboEditSuchfeld(*page)->text());
    EXPECT_EQ(RectangleSuchfeld(*page)->fillColor(), 0xFF5CB85Cu) << "the search mark is not green";
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("word_search_rows.png")))) << "no screenshot";

    // A compound of two headwords: a proposal, both marks red.
    // The pointer has to move for a click to be sent: another point of the field.
    ASSERT_TRUE(x.click(ComboEditSuchfeld(*page), ComboEditSuchfeld(*page)->rect().center() + QPoint(20, 0)) &&
                x.key(QStringLiteral("ctrl+a")) && x.type(QStringLiteral("undaber")) && x.key(QStringLiteral("Return")))
        << "input failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] {
        return StringGridStenokuerzel(*page)->rowCount() == 0 && EditStenokuerzel(*page)->text().contains(QLatin1Char('#'));
    }, 5000)) << "no proposal: " << qPrintable(EditStenokuerzel(*page)->text());
    EXPECT_EQ(RectangleStenokuerzel(*page)->fillColor(), 0xFFD9534Fu) << "the outline mark is not red";

    // Enter in the abbreviation field draws the code and keeps the mark.
    const int drawn = zeichnungen(*page);
    ASSERT_TRUE(x.click(EditStenokuerzel(*page)) && x.key(QStringLiteral("End"))) << "input failed: " << qPrintable(x.lastError());
    const uint mark = RectangleStenokuerzel(*page)->fillColor();
    ASSERT_TRUE(x.key(QStringLiteral("Return"))) << "input failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] { return zeichnungen(*page) == drawn + 1; }, 5000)) << "Enter drew nothing";
    EXPECT_EQ(RectangleStenokuerzel(*page)->fillColor(), mark) << "the check changed the mark";

    // A zoom button redraws once: a second drawing would follow at once.
    ASSERT_TRUE(x.click(RadioButtonZoom2(*page))) << "click failed: " << qPrintable(x.lastError());
    ASSERT_TRUE(qw::gui::waitUntil([&] { return zeichnungen(*page) == drawn + 2; }, 5000)) << "the zoom drew nothing";
    EXPECT_FALSE(qw::gui::waitUntil([&] { return zeichnungen(*page) != drawn + 2; }, 500)) << "the zoom drew more than once";
    QFile light(folder.path() + QStringLiteral("Stenografie_SVG.htm"));
    ASSERT_TRUE(light.open(QIODevice::ReadOnly)) << "no preview page";
    const QByteArray pageText = light.readAll();
    const qsizetype outline = pageText.indexOf("<symbol id=\"id1\"");
    EXPECT_TRUE(outline >= 0 && pageText.indexOf("<path d=\"\"", outline) != pageText.indexOf("<path", outline))
        << "the preview page has no outline: " << qPrintable(s.dialogs.dialogTexts().join(QStringLiteral(" | "))) << " / "
        << qPrintable(EditStenokuerzel(*page)->text());
    EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("word_search_proposal.png")))) << "no screenshot";
}
