#include "ShellFakes.h"

#include "shell/PreviewView.h"
#include "shell/ProgressOverlay.h"
#include "shell/SideMenu.h"
#include "shell/TransferPage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

using namespace qw;
using namespace qw::test;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void overwrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QToolButton* menuButton(shell::MainWindow& w, const char* name) {
    return w.findChild<QToolButton*>(QLatin1String(name));
}

} // namespace

TEST(Navigation, EachShowerLeavesExactlyItsPageWithItsTitle) {
    ShellFixture f;
    auto w = f.start();
    QW_WAIT_FOR(f.store->startupDone);
    const QString preview = f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg");
    const QByteArray empty = readFile(preview);

    struct Case {
        const char* button;  // side-menu row
        Page page;
        const char* title;
    };
    const Case cases[] = {
        {"ButtonKlappeTextUebertragen", Page::Transfer, "Text übertragen"},
        {"ButtonKlappeWortSuchen", Page::WordSearch, "Wort suchen"},
        {"ButtonKlappeWoerterbuch", Page::Dictionaries, "Wörterbücher"},
        {"ButtonKlappeEinstellungen", Page::Settings, "Einstellungen"},
        {"ButtonKlappeImpressum", Page::Imprint, "Über"},
        {"ButtonKlappeHauptmenue", Page::MainMenu, "Quillwerk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        overwrite(preview, "<svg>written by a transfer</svg>");
        MultiViewKlappmenue(*w)->showMaster();
        menuButton(*w, c.button)->click();
        for (QWidget* p : w->pageList()) {
            const bool expected = p == w->page(c.page);
            EXPECT_EQ(!p->isHidden(), expected) << p->objectName().toStdString();
            EXPECT_EQ(p->isEnabled(), expected) << p->objectName().toStdString();
        }
        EXPECT_EQ(LabelTitelzeile(*w)->text(), QString::fromUtf8(c.title));
        EXPECT_FALSE(MultiViewKlappmenue(*w)->masterShown());
        const bool mainMenu = c.page == Page::MainMenu;
        EXPECT_EQ(!menuButton(*w, "ButtonKlappeBeenden")->isHidden(), mainMenu);
        EXPECT_EQ(!menuButton(*w, "ButtonKlappeHauptmenue")->isHidden(), !mainMenu);
        // Every page but the transfer page puts the empty preview back.
        EXPECT_EQ(readFile(preview) == empty, c.page != Page::Transfer);
    }
}

TEST(Navigation, TilesTitlesAndTheUpdateNote) {
    ShellFixture f;
    auto w = f.start();
    w->findChild<QToolButton*>(QStringLiteral("ButtonTextUebertragen"))->click();
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Transfer));
    EXPECT_TRUE(CheckBox4_MTUE(*w->transferPage())->isHidden());
    EXPECT_FALSE(transferPreview(*w->transferPage()).widget()->isHidden());
    w->PanelHauptmenueZeigen();
    w->findChild<QToolButton*>(QStringLiteral("ButtonWortSuchen"))->click();
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::WordSearch));

    auto* fuss = w->findChild<QWidget*>(QStringLiteral("LayoutHauptmenueFuss"));
    auto* aktuell = w->findChild<QWidget*>(QStringLiteral("LayoutHauptmenueAktuell"));
    fuss->show();
    aktuell->show();
    w->EinPanelAktivieren(w->page(Page::Settings), QStringLiteral("Eigener Titel"), false);
    EXPECT_EQ(LabelTitelzeile(*w)->text(), QStringLiteral("Eigener Titel"));
    EXPECT_FALSE(fuss->isHidden());
    w->PanelHauptmenueZeigen();
    EXPECT_TRUE(fuss->isHidden());
    EXPECT_TRUE(aktuell->isHidden());
}

TEST(Navigation, SideMenuModesAndBrowsers) {
    ShellFixture f;
    auto w = f.start();
    QWidget* wordBrowser = WebBrowserStenogramm(*w)->widget();
    w->PanelWortSuchenZeigen();
    EXPECT_FALSE(wordBrowser->isHidden());

    // The open drawer hides both browsers; closing it brings back the word browser only.
    ButtonHauptmenue(*w)->click();
    EXPECT_TRUE(MultiViewKlappmenue(*w)->masterShown());
    EXPECT_TRUE(wordBrowser->isHidden());
    ButtonHauptmenue(*w)->click();
    EXPECT_FALSE(wordBrowser->isHidden());

    wordBrowser->hide();
    w->KlappeReduzieren();
    EXPECT_EQ(MultiViewKlappmenue(*w)->mode(), shell::SideMenu::Mode::NavigationPane);
    EXPECT_EQ(LayoutKontent(*w)->x(), 50);
    EXPECT_EQ(MultiViewKlappmenue(*w)->width(), 50);
    EXPECT_FALSE(wordBrowser->isHidden());
    wordBrowser->hide();
    w->KlappeReduzieren();
    EXPECT_EQ(MultiViewKlappmenue(*w)->mode(), shell::SideMenu::Mode::Drawer);
    EXPECT_EQ(LayoutKontent(*w)->x(), 0);
    EXPECT_TRUE(wordBrowser->isHidden());
    EXPECT_TRUE(MultiViewKlappmenue(*w)->isHidden());

    // On the transfer page the pane shows its browser only while the preview is on.
    w->PanelTextUebertragenZeigen();
    QWidget* transferBrowser = transferPreview(*w->transferPage()).widget();
    CheckBoxSvgVorschau_MTUE(*w->transferPage())->setChecked(false);
    EXPECT_TRUE(transferBrowser->isHidden());
    w->KlappeReduzieren();
    EXPECT_TRUE(transferBrowser->isHidden());
    w->KlappeReduzieren();
    CheckBoxSvgVorschau_MTUE(*w->transferPage())->setChecked(true);
    transferBrowser->hide();
    w->KlappeReduzieren();
    EXPECT_FALSE(transferBrowser->isHidden());
}

TEST(Navigation, SwitchHidesProgressDisplaysAndShowingTwiceRunsAgain) {
    ShellFixture f;
    auto w = f.start();
    w->SetProgressBar(true);
    w->SetProgressPanel(true);
    EXPECT_FALSE(ProgressBar(*w)->isHidden());
    w->PanelImpressumZeigen();
    EXPECT_TRUE(ProgressBar(*w)->isHidden());
    EXPECT_TRUE(PanelHintergrund(*w)->isHidden());
    EXPECT_TRUE(PanelProgress(*w)->isHidden());
    w->SetProgressBar(false);
    EXPECT_TRUE(PanelHintergrund(*w)->isHidden());
    EXPECT_EQ(w->CurrentPanel(), w->page(Page::Imprint));

    const QString preview = f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg");
    overwrite(preview, "x");
    w->PanelImpressumZeigen();
    EXPECT_NE(readFile(preview), QByteArray("x"));
}

TEST(Navigation, UnwritablePreviewIsReportedAndThePageStillShown) {
    ShellFixture f;
    auto w = f.start();
    // A folder in place of the preview file makes the write fail.
    const QString preview = f.folder() + QStringLiteral("Stenografie_TextZuSVG.svg");
    QFile::remove(preview);
    ASSERT_TRUE(QDir().mkdir(preview));
    w->PanelEinstellungenZeigen();
    ASSERT_EQ(f.dialogs.dialogTexts().size(), 1);
    EXPECT_TRUE(f.dialogs.dialogTexts()[0].startsWith(QStringLiteral("EinPanelAktivieren:\n")));
    EXPECT_FALSE(w->page(Page::Settings)->isHidden());
    EXPECT_EQ(LabelTitelzeile(*w)->text(), QStringLiteral("Einstellungen"));
}

TEST(Navigation, CacheSwitchesReachTheStore) {
    ShellFixture f;
    auto w = f.start();
    SwitchCacheWBs(*w)->click();
    SwitchCacheStenogramme(*w)->click();
    SwitchCacheWBs(*w)->click();
    EXPECT_EQ(f.store->switches, (QStringList{"WB an", "St an", "WB aus"}));
}
