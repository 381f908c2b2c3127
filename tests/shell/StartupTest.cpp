/*
 * Checks what the main window shows and writes from start() to the end of the start-up load.
 * start() returns before the load is done, so the tests look at once at the main menu, the theme
 * and the preview file, and wait for startupDone before they check the start page and the side
 * menu. Input comes from an ini file written beforehand, from the prolog of the fake store, or
 * from a startupBody that sets outcome and settings. Files are compared byte by byte, which also
 * shows that a start leaves the settings file alone.
 */
#include "ShellFakes.h"

#include "common/Constants.h"
#include "shell/Icons.h"
#include "shell/ProgressOverlay.h"
#include "shell/SideMenu.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace qw;
using namespace qw::test;

namespace {

// A file that cannot be opened gives a marker instead of an empty array, so a missing file cannot
// pass for an empty one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The UTF-8 byte order mark, with which the preview file starts even when the prolog is empty.
QByteArray bom() { return QByteArray("\xEF\xBB\xBF"); }

} // namespace

TEST(Startup, EmptyFolderShowsMainMenuWritesPreviewAndNoSettings) {
    ShellFixture f;
    auto w = f.start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Quillwerk"));
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    EXPECT_TRUE(w->page(Page::MainMenu)->isVisible());
    EXPECT_EQ(LabelTitelzeile(*w)->text(), QStringLiteral("Quillwerk"));
    EXPECT_TRUE(w->LightTheme());
    EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), shell::HeaderBlueLight);
    EXPECT_EQ(w->settings().EinstMaske, 0);
    EXPECT_EQ(w->SettingsFilePath(), f.folder() + QStringLiteral("Quillwerk.ini"));
    EXPECT_EQ(f.store->opens, 1);
    // The preview is on disk as soon as start() returns, before the load has ended.
    EXPECT_EQ(fileBytes(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")),
              bom() + f.prolog.toUtf8() + "\r\n");
    EXPECT_EQ(LabelImpressumVersionNummer(*w)->text(), ProgramVersion + QStringLiteral(" (Linux64)"));
    for (const char* note : {"LayoutHauptmenueFuss", "LayoutHauptmenueAktuell", "LayoutHauptmenueVersion"})
        EXPECT_TRUE(w->findChild<QWidget*>(QLatin1String(note))->isHidden()) << note;
    EXPECT_FALSE(SwitchCacheWBs(*w)->isChecked());
    EXPECT_EQ(MultiViewKlappmenue(*w)->mode(), shell::SideMenu::Mode::Drawer);

    // The start-up load waits for the event loop, then hides its bar.
    EXPECT_FALSE(f.store->startupDone);
    QW_WAIT_FOR(f.store->startupDone);
    // startupDone only says that the load has asked for the bar to go, so the hiding is waited for
    // separately.
    QW_WAIT_FOR(PanelHintergrund(*w)->isHidden());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
    // Checked after the load, so that neither the start nor the end of the load can have created
    // the file unseen.
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("Quillwerk.ini")));
    EXPECT_TRUE(f.dialogs.dialogTexts().isEmpty()) << f.dialogs.dialogTexts().join("|").toStdString();
}

// The theme holds at once, the start page and the side menu only after the load. For example,
// Maske=text_uebertragen with Layout=dunkel first shows the main menu under the dark header and
// then the transfer page.
TEST(Startup, StartPageThemeAndSideMenuFromTheSettingsWithoutWriting) {
    struct Case {
        QByteArray ini;
        Page page;
        bool light;
        bool pane;
    };
    // The value hilfe leads to the main menu, while Seitenmenue=ja in the same file still takes
    // effect.
    const Case cases[] = {
        {"[UserInterface]\r\nMaske=wort_suchen\r\n", Page::WordSearch, true, false},
        {"[UserInterface]\r\nMaske=text_uebertragen\r\nLayout=dunkel\r\n", Page::Transfer, false, false},
        {"[UserInterface]\r\nMaske=hilfe\r\nSeitenmenue=ja\r\n", Page::MainMenu, true, true},
        {"[UserInterface]\r\nMaske=einstellungen\r\n", Page::Settings, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        ShellFixture f;
        f.writeSettings(c.ini);
        auto w = f.start();
        // The main menu always comes first.
        EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
        EXPECT_EQ(w->LightTheme(), c.light);
        EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), c.light ? shell::HeaderBlueLight : shell::HeaderBlueDark);
        QW_WAIT_FOR(f.store->startupDone);
        EXPECT_EQ(w->CurrentPanel(), w->page(c.page));
        EXPECT_EQ(MultiViewKlappmenue(*w)->mode() == shell::SideMenu::Mode::NavigationPane, c.pane);
        // As a navigation pane the menu moves the content 50 to the right; as a drawer it leaves
        // the content at 0.
        EXPECT_EQ(LayoutKontent(*w)->x(), c.pane ? 50 : 0);
        // Applying the settings must not save them again, not even with the same values in another
        // layout.
        EXPECT_EQ(fileBytes(f.folder() + QStringLiteral("Quillwerk.ini")), c.ini);
    }
}

// Only a completed start-up load applies the start page (1 to 5) and the
// side menu of the settings; a load that ends the program closes the window.
TEST(Startup, TheOutcomeOfTheStartupLoadDecidesWhatFollows) {
    using store::StartupOutcome;
    struct Case {
        const char* name;
        StartupOutcome outcome;
        int page;
        Page shown;
        bool pane;
        bool closes;
    };
    // All cases ask for the side menu, and those that do not complete also ask for page 2. The
    // main menu and the drawer therefore prove that these settings were ignored, not that they
    // were empty. Pages 6 and -1 lie outside the range and leave the main menu up, yet the side
    // menu still applies.
    const Case cases[] = {
        {"completed, word search", StartupOutcome::Completed, 2, Page::WordSearch, true, false},
        {"completed, imprint", StartupOutcome::Completed, 5, Page::Imprint, true, false},
        {"completed, main menu", StartupOutcome::Completed, 0, Page::MainMenu, true, false},
        {"completed, page 6", StartupOutcome::Completed, 6, Page::MainMenu, true, false},
        {"completed, page -1", StartupOutcome::Completed, -1, Page::MainMenu, true, false},
        {"ends the program", StartupOutcome::EndsProgram, 2, Page::MainMenu, false, true},
        {"failed", StartupOutcome::Failed, 2, Page::MainMenu, false, false},
        {"not opened", StartupOutcome::NotOpened, 2, Page::MainMenu, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixture f;
        // The fake runs this before it reports the outcome, so page and side menu are in place
        // when the window learns how the load ended.
        f.startupBody = [&c](FakeStore& s) {
            s.outcome = c.outcome;
            s.ui.runOnMain([&] {
                s.settings.EinstMaske = c.page;
                s.settings.EinstSeitenmenue = 1;
            });
        };
        auto w = f.start();
        QW_WAIT_FOR(f.store->startupDone);
        if (c.closes) {
            // The window may close only after startupDone is set, so the closing is waited for.
            QW_WAIT_FOR(!w->isVisible());
        } else {
            // Lets a close that is already queued take effect; without it a wrong close could go
            // unnoticed.
            QCoreApplication::processEvents();
            EXPECT_TRUE(w->isVisible());
        }
        EXPECT_EQ(w->CurrentPanel(), w->page(c.shown));
        EXPECT_EQ(MultiViewKlappmenue(*w)->mode() == shell::SideMenu::Mode::NavigationPane, c.pane);
    }
}

TEST(Startup, EmptyPreviewWithoutTemplateRowOrWithAFailedQuery) {
    {
        ShellFixture f;
        // An empty prolog is a valid answer: the file still gets its mark and its line end, five
        // bytes in all.
        f.prolog.clear();
        auto w = f.start();
        EXPECT_EQ(fileBytes(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")), bom() + "\r\n");
    }
    {
        // A failed query is reported, and the start still reaches the main menu.
        ShellFixture f;
        f.prologError = QStringLiteral("no such table: Vorlagen");
        auto w = f.start();
        // The dialog names the step, then gives the store's error on a new line. The preview is
        // afterwards written as if the prolog were empty.
        EXPECT_EQ(f.dialogs.dialogTexts(), QStringList{QStringLiteral("FormCreate:\nno such table: Vorlagen")});
        EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
        EXPECT_EQ(fileBytes(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")), bom() + "\r\n");
    }
    {
        // A preview that cannot be written (here a folder in its place) is
        // reported, and the rest of the start is done.
        ShellFixture f;
        ASSERT_TRUE(QDir().mkdir(f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg")));
        auto w = f.start();
        // ASSERT stops the test here because the next lines index both entries.
        ASSERT_EQ(f.dialogs.dialogTexts().size(), 2);  // the start and the first page switch
        EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("FormCreate:\n")));
        EXPECT_TRUE(f.dialogs.dialogTexts()[1].startsWith(QStringLiteral("EinPanelAktivieren:\n")));
        EXPECT_EQ(w->CurrentPanel(), w->page(Page::MainMenu));
        EXPECT_FALSE(w->page(Page::MainMenu)->isHidden());
        EXPECT_FALSE(w->page(Page::Transfer)->isVisible());
        EXPECT_EQ(LabelImpressumVersionNummer(*w)->text(), ProgramVersion + QStringLiteral(" (Linux64)"));
        EXPECT_FALSE(CornerButtonLangTextReload(*w->transferPage())->isEnabled());
    }
}

// The page is not open here, so hidden widgets are tested with isHidden(): isVisible() would be
// false for every child of a page that is not shown.
TEST(Startup, TransferMaskAtStart) {
    ShellFixture f;
    auto w = f.start();
    auto* page = w->transferPage();
    EXPECT_TRUE(CornerButtonKurzText_MTUE(*page)->isChecked());
    EXPECT_FALSE(CornerButtonLangText_MTUE(*page)->isChecked());
    EXPECT_FALSE(CornerButtonLangTextReload(*page)->isChecked());
    EXPECT_FALSE(CornerButtonLangTextReload(*page)->isEnabled());
    EXPECT_FALSE(PopupBoxWoerterOhneKuerzel_MTUE(*page)->isEnabled());
    EXPECT_FALSE(PopupBoxAuslassungsZeichen_MTUE(*page)->isEnabled());
    EXPECT_TRUE(CheckBoxUntertitel_MTUE(*page)->isHidden());
    // On by default, so a FakeTransfer run without a body writes the preview.
    EXPECT_TRUE(w->transferSettings().SvgVorschau);
    EXPECT_EQ(w->transferSettings().PageFormat, QStringLiteral("A4_1SeiteH"));
    for (const char* hidden : {"ButtonKlappeLayout", "ButtonKlappeEntwicklung"}) {
        auto* b = w->findChild<QWidget*>(QLatin1String(hidden));
        // Stops at a name that is not found, since the next lines use the pointer.
        ASSERT_NE(b, nullptr) << hidden;
        EXPECT_TRUE(b->isHidden()) << hidden;
        EXPECT_FALSE(b->isEnabled()) << hidden;
    }
}
