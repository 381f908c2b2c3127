// The desktop look and behaviour: themes and sizes of every page, Esc on the
// two-bar overlay by a real key, and the built program started as root.

#include "GuiDriver.h"
#include "shell/Desktop.h"
#include "shell/Icons.h"
#include "shell/ProgressOverlay.h"
#include "shell/SettingsPage.h"
#include "shell/SideMenu.h"
#include "shell/TransferPage.h"
#include "shell/TransferRunner.h"
#include "shell/WordSearchPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace qw::test;

using qw::Page;
using qw::gui::waitUntil;

namespace {

// The header's colour where neither a button nor the title lies.
QRgb headerPixel(const QImage& shot) { return shot.pixel(shot.width() / 2, 2) | 0xFF000000u; }

QString hex(QRgb c) { return QString::number(c, 16); }

// Whether the word preview in a picture of the window shows the page of
// the theme: a light ground in the light theme, a dark one in the dark.
bool previewGround(qw::shell::MainWindow& w, const QImage& shot, bool dark) {
    QWidget* view = WebBrowserStenogramm(w)->widget();
    const QPoint at = view->mapTo(&w, QPoint(6, view->height() - 6));
    if (!shot.rect().contains(at)) return false;
    const int grey = qGray(shot.pixel(at));
    return dark ? grey < 128 : grey > 200;
}

// The X server's picture of the window, once it shows the header colour
// want and, on the word-search page, the preview page of the theme (or the
// last one taken, when it never does).
QImage withHeader(qw::shell::MainWindow& w, QRgb want, bool dark) {
    QImage shot;
    waitUntil([&] {
        shot = w.screen()->grabWindow(w.winId()).toImage();
        return !shot.isNull() && headerPixel(shot) == want &&
               (w.CurrentPanel() != w.wordSearchPage() || previewGround(w, shot, dark));
    }, 5000);
    return shot;
}

} // namespace

// Every page in the light and the dark theme, at the start size and at the
// minimum size; the header's pixels carry the theme's blue.
TEST(Gui, Themes) {
    // The question page needs a word the hand-written dictionary lacks.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    ASSERT_TRUE(folder.valid()) << "no program folder";
    qw::gui::Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    auto& w = *s.window;
    const struct {
        Page page;
        const char* name;
    } pages[] = {{Page::MainMenu, "hauptmenue"},     {Page::Transfer, "uebertragen"}, {Page::WordSearch, "wortsuche"},
                 {Page::Dictionaries, "woerterbuch"}, {Page::Settings, "einstellungen"}, {Page::Imprint, "impressum"}};
    for (const bool dark : {false, true}) {
        if (w.LightTheme() == dark) w.LayoutHellDunkel();
        for (const QSize size : {QSize(1060, 628), QSize(650, 500)}) {
            w.resize(size);
            ASSERT_TRUE(waitUntil([&] { return w.size() == size; }, 2000))
                << "window size " << w.width() << "x" << w.height();
            for (const auto& p : pages) {
                w.showPage(p.page);
                const QString file = qw::gui::shot(QStringLiteral("theme_%1_%2_%3.png")
                                                       .arg(QLatin1String(p.name), dark ? QStringLiteral("dunkel") : QStringLiteral("hell"))
                                                       .arg(size.width()));
                const QRgb want = dark ? 0xFF2A6596u : 0xFF428BCAu;
                withHeader(w, want, dark);
                ASSERT_TRUE(qw::gui::screenshot(&w, file)) << "no screenshot " << qPrintable(file);
                const QRgb got = headerPixel(QImage(file));
                EXPECT_EQ(got, want) << "header colour " << qPrintable(hex(got)) << " in " << qPrintable(file);
                if (p.page == Page::WordSearch) {
                    EXPECT_TRUE(previewGround(w, QImage(file), dark)) << "the preview is not the theme's page in " << qPrintable(file) << ", it shows "
                    << qPrintable(WebBrowserStenogramm(w)->url().fileName());
                }
                // Nothing of a card page or the main menu lies beyond the right edge.
                for (const char* name : {"FlowLayoutEinstellungen", "FlowLayoutWoerterbuch", "FlowLayout1Hauptmenue"}) {
                    auto* flow = w.findChild<QWidget*>(QLatin1String(name));
                    if (!flow || !flow->isVisible()) continue;
                    auto* viewport = flow->parentWidget()->parentWidget();
                    EXPECT_LE(flow->mapTo(viewport, QPoint(flow->width(), 0)).x(), viewport->width())
                        << "cut at the right edge: " << qPrintable(file);
                }
            }
        }
    }
    // The word-search page serving a question of the transfer: the header
    // carries the question's colour, in its twin in the dark theme.
    {
        if (!w.LightTheme()) w.LayoutHellDunkel();
        w.resize(1060, 628);
        w.showPage(Page::Transfer);
        MemoKurztext_MTUE(*w.transferPage())->setPlainText(QStringLiteral("Die Sitzung wurde vertagt."));
        qw::gui::XInput x;
        ASSERT_TRUE(x.focus(&w) && x.click(ButtonUebertragen_MTUE(*w.transferPage()))) << "click: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] {
            return w.CurrentPanel() == w.wordSearchPage() && w.transferRunner()->HandOverMode() &&
                   w.tasks().transfer().isFinished();
        }, 60000)) << "no question";
        const QMap<QRgb, QRgb> twins{{0xFFD9534Fu, 0xFFB44442u}, {0xFFF0AD4Eu, 0xFFBE893Eu}, {0xFF5CB85Cu, 0xFF468C46u}};
        const QRgb light = RectangleHeaderHintergrund(w)->fillColor();
        ASSERT_TRUE(twins.contains(light)) << "no status colour " << qPrintable(hex(light));
        for (const bool dark : {false, true}) {
            if (w.LightTheme() == dark) w.LayoutHellDunkel();
            for (const QSize size : {QSize(1060, 628), QSize(650, 500)}) {
                w.resize(size);
                const QString file = qw::gui::shot(QStringLiteral("theme_frage_%1_%2.png")
                                                       .arg(dark ? QStringLiteral("dunkel") : QStringLiteral("hell"))
                                                       .arg(size.width()));
                const QRgb want = dark ? twins.value(light) : light;
                withHeader(w, want, dark);
                ASSERT_TRUE(qw::gui::screenshot(&w, file)) << "no screenshot " << qPrintable(file);
                const QRgb got = headerPixel(QImage(file));
                EXPECT_EQ(got, want) << "question header colour " << qPrintable(hex(got)) << " in " << qPrintable(file);
                EXPECT_TRUE(previewGround(w, QImage(file), dark)) << "the preview is not the theme's page in " << qPrintable(file) << ", it shows "
                    << qPrintable(WebBrowserStenogramm(w)->url().fileName());
            }
        }
        if (!w.LightTheme()) w.LayoutHellDunkel();
        ASSERT_TRUE(x.focus(&w) && x.key(QStringLiteral("Escape"))) << "key: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] { return !w.transferRunner()->HandOverMode() && w.tasks().transfer().isFinished(); }, 10000))
            << "the question did not end";
    }
    // The word-search page's option column collapses to its toggle by a real
    // click, and the preview takes the room; a second click opens it.
    {
        w.resize(1060, 628);
        w.showPage(Page::WordSearch);
        auto* toggle = w.findChild<QToolButton*>(QStringLiteral("ButtonRechtsAusblenden"));
        auto* column = w.findChild<QWidget*>(QStringLiteral("LayoutRechts"));
        ASSERT_TRUE(toggle && column) << "no option column toggle";
        // The page is laid out at the window's size.
        ASSERT_TRUE(waitUntil([&] { return w.size() == QSize(1060, 628) && column->isVisible(); }, 2000));
        const float wide = w.RectangleStenogrammBreite();
        qw::gui::XInput x;
        ASSERT_TRUE(x.focus(&w) && x.click(toggle)) << "click: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] { return column->width() == 20 && w.RectangleStenogrammBreite() > wide + 100; }, 3000))
            << "the column did not collapse: " << column->width();
        EXPECT_TRUE(qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("wortsuche_optionen_zu.png")))) << "no screenshot";
        ASSERT_TRUE(x.click(toggle, QPoint(toggle->width() / 2 - 1, toggle->height() / 2))) << "click: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] { return column->width() == 132; }, 3000)) << "the column did not open";
    }
    // The window keeps its minimum size: a smaller one is refused at once.
    w.resize(400, 300);
    EXPECT_FALSE(waitUntil([&] { return w.width() < 650 || w.height() < 500; }, 500))
        << "below the minimum " << w.width() << "x" << w.height();
    // The side menu as a strip of icons and open beside the content.
    w.resize(1060, 628);
    w.showPage(Page::MainMenu);
    for (const bool dark : {false, true}) {
        if (w.LightTheme() == dark) w.LayoutHellDunkel();
        const QString theme = dark ? QStringLiteral("dunkel") : QStringLiteral("hell");
        w.KlappeReduzieren();
        EXPECT_TRUE(qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("seitenmenue_leiste_%1.png").arg(theme))))
            << "no screenshot";
        MultiViewKlappmenue(w)->showMaster();
        EXPECT_TRUE(qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("seitenmenue_offen_%1.png").arg(theme))))
            << "no screenshot";
        EXPECT_GE(LayoutKontent(w)->geometry().left(), qw::shell::SideMenu::DrawerWidth) << "the open menu covers the page";
        // At the minimum width the open menu leaves the page 400 wide: the
        // tiles stand one above the other, nothing scrolls sideways.
        w.resize(650, 500);
        ASSERT_TRUE(waitUntil([&] { return w.size() == QSize(650, 500); }, 2000));
        EXPECT_TRUE(qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("seitenmenue_offen_%1_650.png").arg(theme))))
            << "no screenshot";
        auto* tiles = w.findChild<QScrollArea*>(QStringLiteral("ScrollBoxHauptmenue"));
        ASSERT_TRUE(tiles);
        EXPECT_FALSE(tiles->horizontalScrollBar()->isVisible()) << "the main menu scrolls sideways";
        w.resize(1060, 628);
        ASSERT_TRUE(waitUntil([&] { return w.size() == QSize(1060, 628); }, 2000));
        MultiViewKlappmenue(w)->HideMaster();
        w.KlappeReduzieren();
    }
}

// Esc typed on the X display cancels the work under the two-bar overlay,
// also when the transfer page's text field had the keyboard before.
TEST(Gui, OverlayEscape) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    qw::gui::Session s(folder.path());
    ASSERT_TRUE(s.started) << "start-up load did not finish";
    auto& w = *s.window;
    qw::gui::XInput x;
    for (const Page page : {Page::Transfer, Page::MainMenu}) {
        w.showPage(page);
        ASSERT_TRUE(x.focus(&w)) << "focus: " << qPrintable(x.lastError());
        if (page == Page::Transfer) {
            ASSERT_TRUE(x.click(MemoKurztext_MTUE(*w.transferPage()))) << "click: " << qPrintable(x.lastError());
        }
        w.AbortRequested() = false;
        w.SetProgressPanel(true);
        // While the overlay is up, Esc anywhere in the window presses its button.
        if (page == Page::Transfer) {
            EXPECT_TRUE(qw::gui::screenshot(&w, qw::gui::shot(QStringLiteral("overlay.png")))) << "no screenshot";
        }
        ASSERT_TRUE(x.key(QStringLiteral("Escape"))) << "key: " << qPrintable(x.lastError());
        ASSERT_TRUE(waitUntil([&] { return w.AbortRequested().load(); }, 3000)) << "Esc did not cancel";
        w.SetProgressPanel(false);
    }
    w.AbortRequested() = false;

    // A real run started by a real click: Esc ends it early.
    w.showPage(Page::Transfer);
    auto* page = w.transferPage();
    QString text;
    for (int i = 0; i < 60000; ++i) text += QStringLiteral("Der Mann und die Frau sind in der Stadt. ");
    MemoKurztext_MTUE(*page)->setPlainText(text);
    w.AbortRequested() = false;
    ASSERT_TRUE(x.focus(&w) && x.click(ButtonUebertragen_MTUE(*page))) << "click: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return !PanelProgress(w)->isHidden(); }, 10000)) << "the run shows no overlay";
    // The run clears the cancel flag while it starts: Esc once its first step shows.
    ASSERT_TRUE(waitUntil([&] { return LabelProgressTeil(w)->text().startsWith(QStringLiteral("Schritt")); }, 10000))
        << "the run shows no step";
    ASSERT_FALSE(w.tasks().transfer().isFinished()) << "the run ended before Esc; make the text longer";
    ASSERT_TRUE(x.key(QStringLiteral("Escape"))) << "key: " << qPrintable(x.lastError());
    ASSERT_TRUE(waitUntil([&] { return PanelProgress(w)->isHidden() && w.tasks().transfer().isFinished(); }, 20000))
        << "the run did not end";
    EXPECT_TRUE(w.AbortRequested()) << "Esc did not cancel the run";
}

namespace {

int webEngineChildren(qint64 pid) {
    QProcess p;
    p.start(QStringLiteral("pgrep"), {QStringLiteral("-c"), QStringLiteral("-P"), QString::number(pid),
                                      QStringLiteral("QtWebEngine")});
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toInt();
}

} // namespace

// The built program, started (as root here) with no variable of the browser set,
// opens the transfer and the word-search page through real clicks on the
// main-menu tiles and keeps running. The points to click are taken from a
// window of the same code and size in this process.
TEST(Gui, RootStart) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    QPoint tileText, tileSearch, menuButton, menuHome;
    {
        qw::gui::Session replica(folder.path());
        ASSERT_TRUE(replica.started) << "start-up load did not finish";
        auto& w = *replica.window;
        tileText = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonTextUebertragen")));
        tileSearch = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonWortSuchen")));
        menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
        w.showPage(Page::Transfer);
        MultiViewKlappmenue(w)->showMaster();
        menuHome = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeHauptmenue")));
    }

    // Only what a login shell on the display has: no variable of the browser or its sandbox.
    QProcessEnvironment env;
    const QProcessEnvironment here = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH", "HOME", "LANG"})
        if (here.contains(QLatin1String(name))) env.insert(QLatin1String(name), here.value(QLatin1String(name)));
    qw::gui::BuiltProgram program;
    const QString failed = program.start(&env);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    // The window is made again when the first browser view appears, so it
    // is looked up before every click. The start-up load blocks the window
    // behind its dimming layer for a moment.
    const QString notReady = program.waitReady(0xFF428BCAu);
    ASSERT_TRUE(notReady.isEmpty()) << qPrintable(notReady);
    const QImage menu = program.waitSettled();
    menu.save(qw::gui::shot(QStringLiteral("root_hauptmenue.png")));

    ASSERT_TRUE(program.clickAt(tileText)) << "click on the transfer tile";
    // The page, and the preview's browser behind it.
    waitUntil([&] { return !program.running() || (program.waitChanged(menu, 1000) != menu && webEngineChildren(program.pid()) > 0); },
              30000);
    ASSERT_TRUE(program.running()) << "ended on the transfer page: " << qPrintable(program.errors());
    ASSERT_TRUE(program.findWindow(5000)) << "no window on the transfer page";
    const QImage transfer = program.waitSettled();
    transfer.save(qw::gui::shot(QStringLiteral("root_uebertragen.png")));
    ASSERT_NE(transfer, menu) << "the transfer tile did not open its page";
    ASSERT_GT(webEngineChildren(program.pid()), 0) << "the preview's browser did not start";

    ASSERT_TRUE(program.openFromMenu(menuButton, menuHome)) << "no main menu by the side menu";
    const QImage home = program.waitSettled();
    ASSERT_TRUE(program.clickAt(tileSearch)) << "click on the word-search tile";
    waitUntil([&] {
        if (!program.running()) return true;
        const QImage now = program.waitChanged(home, 1000);
        return now != home && now != menu && now != transfer;
    }, 30000);
    ASSERT_TRUE(program.running()) << "ended on the word-search page: " << qPrintable(program.errors());
    ASSERT_TRUE(program.findWindow(5000)) << "no window on the word-search page";
    const QImage search = program.waitSettled();
    search.save(qw::gui::shot(QStringLiteral("root_wortsuche.png")));
    EXPECT_TRUE(search != menu && search != transfer) << "the word-search tile did not open its page";

    program.stop();
    const QString errors = program.errors();
    // The note comes once as root and never otherwise.
    const int notes = int(errors.count(QStringLiteral("Sandbox der eingebetteten Vorschau")));
    EXPECT_EQ(notes, ::geteuid() == 0 ? 1 : 0) << "the sandbox note is not given as it should: " << qPrintable(errors);
}

namespace {

QString smallestWindow(const qw::gui::BuiltProgram& program, const QStringList& ids) {
    QString best;
    qint64 area = -1;
    for (const QString& id : ids) {
        const QImage shot = program.grabWindow(id);
        const qint64 a = qint64(shot.width()) * shot.height();
        if (area < 0 || a < area) best = id, area = a;
    }
    return best;
}

} // namespace

// The built program's own dialogs: the transfer page's "Datei…" opens its
// file dialog in German (the entry installs the texts), the cache button
// asks with the program's box; Esc closes both and the program runs on.
TEST(Gui, DialogsGerman) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    QPoint menuButton, transferRow, fileButton, cacheButton;
    {
        qw::gui::Session replica(folder.path());
        ASSERT_TRUE(replica.started) << "start-up load did not finish";
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
        MultiViewKlappmenue(w)->showMaster();
        transferRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeTextUebertragen")));
        MultiViewKlappmenue(w)->HideMaster();
        w.PanelTextUebertragenZeigen();
        fileButton = qw::gui::centreIn(CornerButtonLangText_MTUE(*w.transferPage()));
        cacheButton = qw::gui::centreIn(ButtonArbeitsCacheLeeren_MTUE(*w.transferPage()));
    }
    qw::gui::BuiltProgram program;
    const QString failed = program.startReady(0xFF428BCAu);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    ASSERT_TRUE(program.openFromMenu(menuButton, transferRow)) << "no transfer page";

    // The file dialog, titled in German by Qt's own texts.
    ASSERT_TRUE(program.clickAt(fileButton)) << "click on Datei…";
    QStringList dialog;
    ASSERT_TRUE(waitUntil([&] { return !(dialog = program.windows(QStringLiteral("^Öffnen$"))).isEmpty(); }, 10000))
        << "no German file dialog; windows: " << qPrintable(program.windows(QStringLiteral(".")).join(QLatin1Char(' ')));
    // The dialog is the smaller of the windows of that title (Qt adds one of the window's size).
    const QString shown = smallestWindow(program, dialog);
    program.grabWindowSettled(shown).save(qw::gui::shot(QStringLiteral("dateidialog.png")));
    ASSERT_TRUE(program.keyTo(shown, QStringLiteral("Escape"))) << "key";
    auto gone = [&](const QStringList& ids, const QString& pattern) {
        return waitUntil([&] {
            const QStringList left = program.windows(pattern);
            for (const QString& id : ids)
                if (left.contains(id)) return false;
            return true;
        }, 5000);
    };
    ASSERT_TRUE(gone({shown}, QStringLiteral("^Öffnen$"))) << "Esc did not close the file dialog";

    // The program's question box, beside the main window.
    program.findWindow(5000);
    const QStringList before = program.windows(QStringLiteral("^Quillwerk$"));
    ASSERT_TRUE(program.clickAt(cacheButton)) << "click on the cache button";
    QStringList now;
    ASSERT_TRUE(waitUntil([&] { return (now = program.windows(QStringLiteral("^Quillwerk$"))).size() > before.size(); }, 10000))
        << "no question box";
    QStringList added;
    for (const QString& id : now)
        if (!before.contains(id)) added << id;
    const QString box = smallestWindow(program, added);
    program.grabWindowSettled(box).save(qw::gui::shot(QStringLiteral("frage_cache.png")));
    ASSERT_TRUE(program.keyTo(box, QStringLiteral("Escape"))) << "key";
    ASSERT_TRUE(gone({box}, QStringLiteral("^Quillwerk$"))) << "Esc did not close the question box";
    EXPECT_FALSE(waitUntil([&] { return !program.running(); }, 1000)) << "ended after the dialogs: " << qPrintable(program.errors());
    program.stop();
}

namespace {

int grayAt(const QImage& shot, QPoint p) { return shot.valid(p) ? qGray(shot.pixel(p)) : -1; }

// Pixels of a rectangle that stand off the colour at ref by more than by.
int pixelsOffFrom(const QImage& shot, const QRect& r, QPoint ref, int by) {
    const int base = grayAt(shot, ref);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (shot.valid(x, y) && std::abs(qGray(shot.pixel(x, y)) - base) > by) ++n;
    return n;
}

QRect rectIn(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// Where the real program's main menu and side menu lie: taken from a window
// of the same code and size in this process.
struct MenuSpots {
    QRect tile;           // the transfer tile
    QPoint tileGround;    // inside the tile's border, beside its picture
    QPoint footer;        // an empty spot of the footer bar
    QPoint menuButton, themeButton, neutral;
    QRect menuRow;        // "Wort suchen" in the open side menu
    QPoint menuGround;    // below the side menu's last row
};

MenuSpots menuSpots(const QString& folder) {
    MenuSpots m;
    qw::gui::Session replica(folder);
    auto& w = *replica.window;
    auto* tile = w.findChild<QWidget*>(QStringLiteral("ButtonTextUebertragen"));
    m.tile = rectIn(tile);
    m.tileGround = tile->mapTo(&w, QPoint(14, 14));
    auto* bar = w.findChild<QWidget*>(QStringLiteral("ToolBarHauptmenueFussbereich"));
    m.footer = bar->mapTo(&w, QPoint(bar->width() * 2 / 3, bar->height() / 2));
    m.menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
    m.themeButton = qw::gui::centreIn(ButtonSylesAuswahl(w));
    m.neutral = QPoint(w.width() / 2, 80);
    MultiViewKlappmenue(w)->showMaster();
    m.menuRow = rectIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeWortSuchen")));
    m.menuGround = MultiViewKlappmenue(w)->mapTo(&w, QPoint(120, MultiViewKlappmenue(w)->height() - 30));
    return m;
}

// Rows of two pictures below the header that differ.
int differingPixels(const QImage& a, const QImage& b, int fromY) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = fromY; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u)) ++n;
    return n;
}

} // namespace

// The built program started with the dark layout: the main-menu tiles, the
// footer bar and the side menu are dark with light text, exactly as after a
// toggle to dark and back.
TEST(Gui, DarkStart) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    const MenuSpots m = menuSpots(folder.path());

    qw::gui::BuiltProgram program;
    const QMap<QString, QByteArray> ini{{QStringLiteral("Quillwerk.ini"), "[UserInterface]\r\nLayout=dunkel\r\n"}};
    const QString failed = program.startReady(0xFF2A6596u, ini);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    ASSERT_TRUE(program.moveTo(m.neutral)) << "pointer";
    const QImage start = program.waitSettled();
    start.save(qw::gui::shot(QStringLiteral("dunkelstart_hauptmenue.png")));

    auto checkMenuPage = [&](const QImage& shot, const char* when) {
        EXPECT_LE(grayAt(shot, m.tileGround), 100) << "light tile: " << when;
        // The tile's caption stands out light against it.
        const QRect caption(m.tile.left() + 20, m.tile.bottom() - 45, m.tile.width() - 40, 40);
        EXPECT_GE(pixelsOffFrom(shot, caption, m.tileGround, 100), 30) << "tile caption unreadable: " << when;
        EXPECT_LE(grayAt(shot, m.footer), 100) << "light footer bar: " << when;
    };
    checkMenuPage(start, "start");

    // The side menu opened by its button, with the pointer away from it; closed again.
    auto openMenu = [&](const QString& file) {
        program.findWindow(5000);
        const QImage page = program.waitSettled();
        if (!program.clickAt(m.menuButton)) return QImage();
        program.waitChanged(page, 5000);
        program.moveTo(QPoint(m.neutral.x() + 200, m.neutral.y()));
        const QImage shot = program.waitSettled();
        shot.save(file);
        if (!program.clickAt(m.menuButton)) return QImage();
        program.waitChanged(shot, 5000);
        return shot;
    };
    const QImage menu = openMenu(qw::gui::shot(QStringLiteral("dunkelstart_seitenmenue.png")));
    ASSERT_FALSE(menu.isNull()) << "menu click";
    EXPECT_LE(grayAt(menu, m.menuGround), 100) << "light side menu";
    EXPECT_GE(pixelsOffFrom(menu, m.menuRow.adjusted(60, 8, -20, -8), m.menuGround, 100), 30) << "side menu row unreadable";

    // Two toggles by the header button bring the same dark look; each shows
    // in the header first.
    const QPoint header(m.neutral.x(), 2);
    for (const QRgb blue : {0xFF428BCAu, 0xFF2A6596u}) {
        program.findWindow(5000);
        ASSERT_TRUE(program.clickAt(m.themeButton)) << "theme click";
        waitUntil([&] { return (program.grab().pixel(header) | 0xFF000000u) == blue; }, 5000);
    }
    program.moveTo(m.neutral);
    const QImage toggled = program.waitSettled();
    toggled.save(qw::gui::shot(QStringLiteral("dunkel_umgeschaltet_hauptmenue.png")));
    checkMenuPage(toggled, "toggled");
    EXPECT_EQ(differingPixels(start, toggled, 56), 0) << "the dark start differs from a toggle to dark";
    const QImage menuToggled = openMenu(qw::gui::shot(QStringLiteral("dunkel_umgeschaltet_seitenmenue.png")));
    ASSERT_FALSE(menuToggled.isNull()) << "menu click";
    EXPECT_EQ(differingPixels(menu, menuToggled, 56), 0) << "the dark start's side menu differs from a toggled one";
    program.stop();
}

namespace {

// How far the text of a control stands off its ground: the largest grey
// difference inside its frame to the ground beside the text.
int inkContrast(const QImage& shot, const QRect& control) {
    const QRect inner = control.adjusted(5, 5, -5, -5);
    const QPoint ground(inner.left() + 1, inner.center().y());
    const int base = grayAt(shot, ground);
    int most = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (shot.valid(x, y)) most = std::max(most, std::abs(qGray(shot.pixel(x, y)) - base));
    return most;
}

} // namespace

// In both themes a disabled button or pop-up of the built program reads as
// disabled: its text stands off its ground far less than an enabled one's.
TEST(Gui, DisabledLook) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
    const MenuSpots m = menuSpots(folder.path());
    QRect neu, speichern, suchen, sprache, layout;
    QPoint searchRow, settingsRow;
    {
        qw::gui::Session replica(folder.path());
        auto& w = *replica.window;
        w.PanelWortSuchenZeigen();
        auto* page = w.wordSearchPage();
        ASSERT_TRUE(!ButtonEintragNeu(*page)->isEnabled() && !ButtonEintragSpeichern(*page)->isEnabled() &&
                    ButtonWortSuchenStart(*page)->isEnabled())
            << "the word-search buttons are not as a fresh page has them";
        neu = rectIn(ButtonEintragNeu(*page));
        speichern = rectIn(ButtonEintragSpeichern(*page));
        suchen = rectIn(ButtonWortSuchenStart(*page));
        w.PanelEinstellungenZeigen();
        auto* settings = w.settingsPage();
        ASSERT_TRUE(!PopupBoxEinstUISprache(*settings)->isEnabled() && PopupBoxEinstUILayout(*settings)->isEnabled())
            << "the settings boxes are not as at start";
        // The text part of the boxes, without the arrow.
        sprache = rectIn(PopupBoxEinstUISprache(*settings));
        sprache.setWidth(sprache.width() * 2 / 3);
        layout = rectIn(PopupBoxEinstUILayout(*settings));
        layout.setWidth(layout.width() * 2 / 3);
        MultiViewKlappmenue(w)->showMaster();
        searchRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeWortSuchen")));
        settingsRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeEinstellungen")));
    }

    qw::gui::BuiltProgram program;
    const QString failed = program.startReady(0xFF428BCAu);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    const QPoint header(m.neutral.x(), 2);
    auto headerIs = [&](QRgb blue) {
        return waitUntil([&] {
            program.findWindow(2000);
            return (program.grab().pixel(header) | 0xFF000000u) == blue;
        }, 30000);
    };
    // A page by its side-menu row, with the pointer away from the controls.
    auto goTo = [&](QPoint row) {
        program.openFromMenu(m.menuButton, row);
        program.moveTo(m.neutral);
        return program.waitSettled();
    };
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dunkel") : QStringLiteral("hell");
        if (dark) {
            program.findWindow(5000);
            program.clickAt(m.themeButton);
            ASSERT_TRUE(headerIs(0xFF2A6596u)) << "no dark header";
        }
        const QImage search = goTo(searchRow);
        search.save(qw::gui::shot(QStringLiteral("gesperrt_wortsuche_%1.png").arg(theme)));
        const QImage settings = goTo(settingsRow);
        settings.save(qw::gui::shot(QStringLiteral("gesperrt_einstellungen_%1.png").arg(theme)));
        const struct {
            const QImage& shot;
            QRect off, on;
            const char* what;
        } pairs[] = {{search, neu, suchen, "Neu"}, {search, speichern, suchen, "Speichern"},
                     {settings, sprache, layout, "Sprache/Language"}};
        for (const auto& p : pairs) {
            const int off = inkContrast(p.shot, p.off), on = inkContrast(p.shot, p.on);
            std::fprintf(stdout, "%s %s: disabled %d, enabled %d\n", qPrintable(theme), p.what, off, on);
            EXPECT_GE(on, 80) << "enabled text too faint: " << p.what;
            EXPECT_LE(off * 10, on * 6) << "disabled looks live: " << p.what << " " << qPrintable(theme);
        }
    }
    program.stop();
}
