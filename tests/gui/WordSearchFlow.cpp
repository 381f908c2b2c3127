// The word search typed into the real window: a headword lists its
// outlines, a compound gets a proposal, Enter in the abbreviation field
// draws the code, and a zoom button redraws once.

#include "GuiDriver.h"
#include "shell/Icons.h"
#include "shell/WordSearchPage.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    return 1;
}

} // namespace

QW_GUI_SCENARIO(word_search) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    qw::gui::Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    qw::gui::XInput x;
    s.window->PanelWortSuchenZeigen();
    auto* page = s.window->wordSearchPage();
    if (!x.focus(s.window.get()) || !x.click(page->ComboEditSuchfeld) || !x.type(QStringLiteral("und")) ||
        !x.key(QStringLiteral("Return")))
        return fail("input failed", x.lastError());
    if (!qw::gui::waitFor([&] { return page->StringGridStenokuerzel->rowCount() > 0; }, 5000))
        return fail("no outlines listed for", page->ComboEditSuchfeld->text());
    if (page->RectangleSuchfeld->fillColor() != 0xFF5CB85Cu) return fail("the search mark is not green");
    qw::gui::serve(800);
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/word_search_rows.png"))) return fail("no screenshot");

    // A compound of two headwords: a proposal, both marks red.
    // The pointer has to move for a click to be sent: another point of the field.
    if (!x.click(page->ComboEditSuchfeld, page->ComboEditSuchfeld->rect().center() + QPoint(20, 0)) ||
        !x.key(QStringLiteral("ctrl+a")) || !x.type(QStringLiteral("undaber")) ||
        !x.key(QStringLiteral("Return")))
        return fail("input failed", x.lastError());
    if (!qw::gui::waitFor([&] { return page->StringGridStenokuerzel->rowCount() == 0 &&
                                       page->EditStenokuerzel->text().contains(QLatin1Char('#')); }, 5000))
        return fail("no proposal", page->EditStenokuerzel->text());
    if (page->RectangleStenokuerzel->fillColor() != 0xFFD9534Fu) return fail("the outline mark is not red");

    // Enter in the abbreviation field draws the code and keeps the mark.
    const int drawn = page->zeichnungen;
    if (!x.click(page->EditStenokuerzel) || !x.key(QStringLiteral("End"))) return fail("input failed", x.lastError());
    const uint mark = page->RectangleStenokuerzel->fillColor();
    if (!x.key(QStringLiteral("Return"))) return fail("input failed", x.lastError());
    if (!qw::gui::waitFor([&] { return page->zeichnungen == drawn + 1; }, 5000)) return fail("Enter drew nothing");
    if (page->RectangleStenokuerzel->fillColor() != mark) return fail("the check changed the mark");

    // A zoom button redraws once.
    if (!x.click(page->RadioButtonZoom2)) return fail("click failed", x.lastError());
    if (!qw::gui::waitFor([&] { return page->zeichnungen == drawn + 2; }, 5000)) return fail("the zoom drew nothing");
    qw::gui::serve(500);
    if (page->zeichnungen != drawn + 2) return fail("the zoom drew more than once");
    QFile light(folder.path() + QStringLiteral("Stenografie_SVG.htm"));
    if (!light.open(QIODevice::ReadOnly)) return fail("no preview page");
    const QByteArray pageText = light.readAll();
    const qsizetype outline = pageText.indexOf("<symbol id=\"id1\"");
    if (outline < 0 || pageText.indexOf("<path d=\"\"", outline) == pageText.indexOf("<path", outline))
        return fail("the preview page has no outline", s.dialogs.dialogTexts().join(QStringLiteral(" | ")) + QStringLiteral(" / ") + page->EditStenokuerzel->text());
    qw::gui::serve(800);
    if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/word_search_proposal.png"))) return fail("no screenshot");
    return 0;
}
