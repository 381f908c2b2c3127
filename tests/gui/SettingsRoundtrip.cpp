// The settings page by real clicks and keys: theme, start page and the two
// languages are chosen, the window is closed, and a new window on the same
// program folder starts with them and finds them in Quillwerk.ini.

#include "GuiDriver.h"
#include "shell/CardFlow.h"
#include "shell/DictionariesPage.h"
#include "shell/SettingsPage.h"
#include "shell/StatisticsGrid.h"
#include "shell/SideMenu.h"

#include <QToolButton>
#include "common/Constants.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QFile>
#include <QScrollBar>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qw::test;

namespace {

using qw::gui::XInput;

// Opens a box's list with a click, walks it with the keys and closes it with Return.
bool pick(XInput& x, qw::shell::SettingsPage* page, QComboBox* box, const QStringList& keys) {
    // A real click lands only on what is on the screen, so a box below the visible part of the
    // page must be scrolled into view first.
    ScrollBoxEinstellungen(*page)->ensureWidgetVisible(box);
    if (!x.click(box)) return false;
    // The list takes keys once its window is on the screen.
    if (!qw::gui::waitUntil([&] {
            QWindow* list = box->view()->window()->windowHandle();
            // windowHandle() is null until the list's window has been created, hence the check
            // before isExposed(). A visible view alone is not enough: keys sent before the window
            // is exposed could miss the list.
            return box->view()->isVisible() && list && list->isExposed();
        }, 3000))
        return false;
    // An entry with a leading "=" is typed as text, any other is pressed as one named key: "=eng"
    // types the letters e, n, g, while "Down" moves one row.
    for (const QString& k : keys) {
        if (k.startsWith(QLatin1Char('='))) {
            if (!x.type(k.mid(1))) return false;
        } else if (!x.key(k)) {
            return false;
        }
    }
    if (!x.key(QStringLiteral("Return"))) return false;
    // Waits for the list to be gone, so that the next click reaches the page and not a list still
    // lying over it.
    return qw::gui::waitUntil([&] { return !box->view()->isVisible(); }, 3000);
}

// The name is appended directly, so the folder path has to end with a separator. A missing file
// gives the same empty result as an empty one; SettingsWheel relies on this to see that nothing
// was written.
QByteArray iniOf(const QString& folder) {
    QFile f(folder + QStringLiteral("Quillwerk.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Gui, SettingsRoundtrip) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    {
        // The block ends this session before the file is read and the second window starts, so the
        // new window can know the choices only from the program folder.
        qw::gui::Session s(folder.path());
        ASSERT_TRUE(s.started) << "start-up load did not finish";
        s.window->PanelEinstellungenZeigen();
        qw::shell::SettingsPage* p = s.window->settingsPage();
        XInput x;
        ASSERT_TRUE(x.focus(s.window.get())) << "focus: " << qPrintable(x.lastError());
        EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("settings_page.png")))) << "no screenshot";

        // Each "Down" moves one row from the current entry. The index checks below expect 1 after
        // one step and 3 after three, so both boxes have to start at row 0.
        ASSERT_TRUE(pick(x, p, PopupBoxEinstUILayout(*p), {"Down"})) << "layout box: " << qPrintable(x.lastError());
        ASSERT_TRUE(pick(x, p, PopupBoxEinstUIMaske(*p), {"Down", "Down", "Down"})) << "start page box: " << qPrintable(x.lastError());
        // Typed letters make the list jump to the entry beginning with them, so the choice doesn't
        // depend on where the language stands in the list.
        ASSERT_TRUE(pick(x, p, ComboBoxEinstSprache1(*p), {"=eng"})) << "first language box: " << qPrintable(x.lastError());
        ASSERT_TRUE(pick(x, p, ComboBoxEinstSprache2(*p), {"=fra"})) << "second language box: " << qPrintable(x.lastError());
        EXPECT_EQ(PopupBoxEinstUILayout(*p)->currentIndex(), 1) << "layout box shows " << qPrintable(PopupBoxEinstUILayout(*p)->currentText());
        EXPECT_EQ(PopupBoxEinstUIMaske(*p)->currentIndex(), 3) << "start page box shows " << qPrintable(PopupBoxEinstUIMaske(*p)->currentText());
        EXPECT_TRUE(ComboBoxEinstSprache1(*p)->currentText().startsWith(QStringLiteral("eng - ")))
            << "first language box shows " << qPrintable(ComboBoxEinstSprache1(*p)->currentText());
        EXPECT_TRUE(ComboBoxEinstSprache2(*p)->currentText().startsWith(QStringLiteral("fra - ")))
            << "second language box shows " << qPrintable(ComboBoxEinstSprache2(*p)->currentText());
        // The running window keeps its theme.
        EXPECT_TRUE(s.window->LightTheme()) << "theme switched at once";
        EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("settings_page_chosen.png"))))
            << "no screenshot";
        // The lower groups, scrolled into view.
        ScrollBoxEinstellungen(*p)->ensureWidgetVisible(PopupBoxEinstUpdateHaeufigkeit(*p));
        EXPECT_TRUE(qw::gui::screenshot(s.window.get(), qw::gui::shot(QStringLiteral("settings_page_lower.png"))))
            << "no screenshot";
        s.window->close();
    }

    // Kept whole, because the same bytes are compared again after the second start.
    const QByteArray ini = iniOf(folder.path());
    // The file holds words, not row numbers: row 1 of the layout box is "dunkel", row 3 of the
    // start page box "Woerterbuecher". The rest of the test builds on these lines, so a missing
    // one stops it.
    for (const char* line : {"Layout=dunkel", "Maske=Woerterbuecher", "Sprache1=eng", "Sprache2=fra"})
        ASSERT_TRUE(ini.contains(line)) << "Quillwerk.ini lacks " << line << "\n" << ini.toStdString();

    // A few user entries, so the user section has groups to show.
    {
        // Opened between the two windows and closed with the block, so the rows are in place
        // before the second start-up load.
        auto db = qw::store::Database::open(folder.path() + qw::UserDictionaryFileName);
        ASSERT_TRUE(db.ok()) << "user dictionary: " << qPrintable(db.error());
        // Two words with three codes: "Haus" has one for deu/AUT and one for eng, "Straße" one for
        // deu. The three differ in language or country, so each forms a group of its own. The
        // newest change, 2026-12-24, is in the middle row, so taking the date of the first or last
        // row would show up.
        const auto added = db.value()->exec(QStringLiteral(
            "INSERT INTO cuWB (lfd_Nr, Neu, Laenge, Wort) VALUES (1, 0, 6, 'Straße'), (2, 0, 4, 'Haus');"
            "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache, "
            "Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
            "(1, 0, 1, -1, -1, 0, 's-t', 'deu', ' ', ' ', 'de', '00AA00AA00A1', '2026-12-20 09:00:00', ' '),"
            "(2, 0, 1, -1, 0, -1, 'h-s', 'deu', 'AUT', '9', 'de', '00AA00AA00A2', '2026-12-24 18:30:00', ' '),"
            "(2, 0, 1, 0, 0, -1, 'h', 'eng', ' ', ' ', 'de', '00AA00AA00A3', '2026-12-22 12:00:00', ' ');"));
        ASSERT_TRUE(added.ok()) << "user entries: " << qPrintable(added.error());
    }

    qw::gui::Session again(folder.path());
    ASSERT_TRUE(again.started) << "second start-up load did not finish";
    auto* w = again.window.get();
    EXPECT_FALSE(w->LightTheme()) << "second start is light";
    ASSERT_TRUE(qw::gui::waitUntil([&] { return w->CurrentPanel() == w->page(qw::Page::Dictionaries); }, 5000))
        << "second start is not on the dictionaries page";
    // The page is not opened in this session; its boxes must already be set by the start.
    qw::shell::SettingsPage* p = w->settingsPage();
    EXPECT_TRUE(PopupBoxEinstUILayout(*p)->currentIndex() == 1 && PopupBoxEinstUIMaske(*p)->currentIndex() == 3)
        << "settings page not set from the file";
    EXPECT_TRUE(ComboBoxEinstSprache1(*p)->currentText().startsWith(QStringLiteral("eng - ")) &&
                ComboBoxEinstSprache2(*p)->currentText().startsWith(QStringLiteral("fra - ")))
        << "language boxes not set from the file: " << qPrintable(ComboBoxEinstSprache1(*p)->currentText());
    // Filling the boxes from the file can raise the same change signals as a choice by the user;
    // saved settings that differ as a result would show here.
    EXPECT_EQ(iniOf(folder.path()), ini) << "the second start wrote settings";

    // The dictionaries page as the start page shows both statistics.
    qw::shell::DictionariesPage* d = w->dictionariesPage();
    // Only checked for not being empty, since the number of groups depends on the main dictionary
    // in the folder.
    EXPECT_NE(StringGridHauptWbStatistik(*d)->model()->rowCount(), 0) << "main statistics empty";
    EXPECT_EQ(StringGridCustomWbStatistik(*d)->model()->rowCount(), 3) << "user statistics not grouped";
    // Three codes, not two words, and only the day of the newest change: "2026-12-24 18:30:00"
    // becomes 2026-12-24.
    EXPECT_EQ(LabelCustomWbKuerzelAnzahl(*d)->text(), QStringLiteral("Anzahl der Stenogramme/Kürzel: 3,  Stand: 2026-12-24"))
        << "user abbreviation line";
    EXPECT_TRUE(qw::gui::screenshot(w, qw::gui::shot(QStringLiteral("dictionaries_page.png")))) << "no screenshot";
    w->resize(700, 628);
    EXPECT_TRUE(qw::gui::screenshot(w, qw::gui::shot(QStringLiteral("dictionaries_page_narrow.png")))) << "no screenshot";
}

// The wheel turned over the settings page of the built program scrolls the
// page and changes no pop-up on the way; a pop-up the user has clicked
// (focused) still takes the wheel.
TEST(Gui, SettingsWheel) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    QPoint menuButton, settingsRow, layoutBox;
    {
        // The built program runs as a process of its own, whose widgets can't be asked for their
        // place. This window supplies the points to click and is gone before the program starts.
        qw::gui::Session replica(folder.path());
        ASSERT_TRUE(replica.started) << "start-up load did not finish";
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
        w.PanelEinstellungenZeigen();
        qw::shell::SettingsPage* p = w.settingsPage();
        // The maximum stays 0 while the page fits its view; without a scroll range the wheel would
        // have nothing to move.
        ASSERT_TRUE(qw::gui::waitUntil([&] { return ScrollBoxEinstellungen(*p)->verticalScrollBar()->maximum() > 0; }, 2000))
            << "the settings page does not scroll";
        layoutBox = qw::gui::centreIn(PopupBoxEinstUILayout(*p));
        // The menu is opened last, after the box has been measured on the uncovered page; its row
        // is measured once the menu is shown.
        MultiViewKlappmenue(w)->showMaster();
        settingsRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeEinstellungen")));
    }

    qw::gui::BuiltProgram program;
    const QString failed = program.startReady(0xFF428BCAu);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    ASSERT_TRUE(program.openFromMenu(menuButton, settingsRow)) << "no settings page";
    // The pointer goes to its place before the first picture, so that any hover effect is in both
    // pictures compared below.
    program.moveTo(layoutBox);
    const QImage top = program.waitSettled();
    top.save(qw::gui::shot(QStringLiteral("rad_oben.png")));

    // Down over the boxes: the page moves, the boxes stay.
    ASSERT_TRUE(program.wheelAt(layoutBox, 8)) << "wheel";
    const QImage scrolled = program.waitChanged(top, 3000);
    scrolled.save(qw::gui::shot(QStringLiteral("rad_gescrollt.png")));
    ASSERT_NE(scrolled, top) << "the wheel did not scroll the page";
    ASSERT_TRUE(program.wheelAt(layoutBox, -8)) << "wheel";
    const QImage back = program.waitChanged(scrolled, 3000);
    back.save(qw::gui::shot(QStringLiteral("rad_zurueck.png")));
    EXPECT_TRUE(iniOf(program.folder()).isEmpty()) << "the wheel wrote settings: " << iniOf(program.folder()).toStdString();
    // Equal pictures show that the page is back at its old position and also that no visible box
    // has changed its text.
    EXPECT_EQ(back, top) << "the page does not look as before the wheel";

    // A clicked box keeps the focus after its list closes and takes the wheel.
    program.clickAt(layoutBox);
    const QImage open = program.waitChanged(back, 3000);
    XInput x;
    ASSERT_TRUE(x.key(QStringLiteral("Escape"))) << "key: " << qPrintable(x.lastError());
    const QImage closed = program.waitChanged(open, 3000);
    ASSERT_TRUE(program.wheelAt(layoutBox, 1)) << "wheel";
    program.waitChanged(closed, 3000).save(qw::gui::shot(QStringLiteral("rad_fokus.png")));
    // One step down moves the box from row 0 to row 1, "dunkel". The file is polled while the
    // program is still running, so the choice has to be saved at once and not only on closing.
    EXPECT_TRUE(qw::gui::waitUntil([&] { return iniOf(program.folder()).contains("Layout=dunkel"); }, 3000))
        << "the focused box did not take the wheel: " << iniOf(program.folder()).toStdString();
    program.stop();
}
