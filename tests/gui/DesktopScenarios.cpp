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

#include <cstdio>

#include <unistd.h>

using qw::Page;

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    return 1;
}

// The header's colour where neither a button nor the title lies.
QRgb headerPixel(const QImage& shot) { return shot.pixel(shot.width() / 2, 2) | 0xFF000000u; }

} // namespace

// Every page in the light and the dark theme, at the start size and at the
// minimum size; the header's pixels carry the theme's blue.
QW_GUI_SCENARIO(themes) {
    // The question page needs a word the hand-written dictionary lacks.
    qw::gui::ProgramFolder folder(qw::test::MainDictionary::HandWrittenOnly);
    if (!folder.valid()) return fail("no program folder");
    qw::gui::Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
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
            qw::gui::serve(150);
            if (w.size() != size) return fail("window size", QStringLiteral("%1x%2").arg(w.width()).arg(w.height()));
            for (const auto& p : pages) {
                w.showPage(p.page);
                const QString file = QStringLiteral("%1/theme_%2_%3_%4.png")
                                         .arg(out, QLatin1String(p.name), dark ? QStringLiteral("dunkel") : QStringLiteral("hell"))
                                         .arg(size.width());
                if (!qw::gui::screenshot(&w, file)) return fail("no screenshot", file);
                const QRgb want = dark ? 0xFF2A6596u : 0xFF428BCAu;
                const QRgb got = headerPixel(QImage(file));
                if (got != want) return fail("header colour", QString::number(got, 16) + QStringLiteral(" in ") + file);
                // Nothing of a card page or the main menu lies beyond the right edge.
                for (const char* name : {"FlowLayoutEinstellungen", "FlowLayoutWoerterbuch", "FlowLayout1Hauptmenue"}) {
                    auto* flow = w.findChild<QWidget*>(QLatin1String(name));
                    if (!flow || !flow->isVisible()) continue;
                    auto* viewport = flow->parentWidget()->parentWidget();
                    if (flow->mapTo(viewport, QPoint(flow->width(), 0)).x() > viewport->width())
                        return fail("cut at the right edge", file);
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
        w.transferPage()->MemoKurztext_MTUE->setPlainText(QStringLiteral("Die Sitzung wurde vertagt."));
        qw::gui::XInput x;
        if (!x.focus(&w) || !x.click(w.transferPage()->ButtonUebertragen_MTUE)) return fail("click", x.lastError());
        if (!qw::gui::waitFor([&] {
                return w.CurrentPanel() == w.wordSearchPage() && w.transferRunner()->HandOverMode() &&
                       w.TransferTaskSlot.isFinished();
            }, 60000))
            return fail("no question");
        const QMap<QRgb, QRgb> twins{{0xFFD9534Fu, 0xFFB44442u}, {0xFFF0AD4Eu, 0xFFBE893Eu}, {0xFF5CB85Cu, 0xFF468C46u}};
        const QRgb light = w.RectangleHeaderHintergrund->fillColor();
        if (!twins.contains(light)) return fail("no status colour", QString::number(light, 16));
        for (const bool dark : {false, true}) {
            if (w.LightTheme() == dark) w.LayoutHellDunkel();
            for (const QSize size : {QSize(1060, 628), QSize(650, 500)}) {
                w.resize(size);
                qw::gui::serve(300);
                const QString file = QStringLiteral("%1/theme_frage_%2_%3.png")
                                         .arg(out, dark ? QStringLiteral("dunkel") : QStringLiteral("hell"))
                                         .arg(size.width());
                if (!qw::gui::screenshot(&w, file)) return fail("no screenshot", file);
                const QRgb want = dark ? twins.value(light) : light;
                const QRgb got = headerPixel(QImage(file));
                if (got != want) return fail("question header colour", QString::number(got, 16) + QStringLiteral(" in ") + file);
            }
        }
        if (!w.LightTheme()) w.LayoutHellDunkel();
        if (!x.focus(&w) || !x.key(QStringLiteral("Escape"))) return fail("key", x.lastError());
        if (!qw::gui::waitFor([&] { return !w.transferRunner()->HandOverMode() && w.TransferTaskSlot.isFinished(); }, 10000))
            return fail("the question did not end");
    }
    // The word-search page's option column collapses to its toggle by a real
    // click, and the preview takes the room; a second click opens it.
    {
        w.resize(1060, 628);
        w.showPage(Page::WordSearch);
        qw::gui::serve(200);
        auto* toggle = w.findChild<QToolButton*>(QStringLiteral("ButtonRechtsAusblenden"));
        auto* column = w.findChild<QWidget*>(QStringLiteral("LayoutRechts"));
        if (!toggle || !column) return fail("no option column toggle");
        const float wide = w.RectangleStenogrammBreite();
        qw::gui::XInput x;
        if (!x.focus(&w) || !x.click(toggle)) return fail("click", x.lastError());
        if (!qw::gui::waitFor([&] { return column->width() == 20 && w.RectangleStenogrammBreite() > wide + 100; }, 3000))
            return fail("the column did not collapse", QString::number(column->width()));
        if (!qw::gui::screenshot(&w, out + QStringLiteral("/wortsuche_optionen_zu.png"))) return fail("no screenshot");
        if (!x.click(toggle, QPoint(toggle->width() / 2 - 1, toggle->height() / 2))) return fail("click", x.lastError());
        if (!qw::gui::waitFor([&] { return column->width() == 132; }, 3000)) return fail("the column did not open");
    }
    // The window keeps its minimum size.
    w.resize(400, 300);
    qw::gui::serve(150);
    if (w.width() < 650 || w.height() < 500)
        return fail("below the minimum", QStringLiteral("%1x%2").arg(w.width()).arg(w.height()));
    // The side menu as a strip of icons and open beside the content.
    w.resize(1060, 628);
    w.showPage(Page::MainMenu);
    for (const bool dark : {false, true}) {
        if (w.LightTheme() == dark) w.LayoutHellDunkel();
        const QString theme = dark ? QStringLiteral("dunkel") : QStringLiteral("hell");
        w.KlappeReduzieren();
        if (!qw::gui::screenshot(&w, out + QStringLiteral("/seitenmenue_leiste_%1.png").arg(theme)))
            return fail("no screenshot");
        w.MultiViewKlappmenue->showMaster();
        if (!qw::gui::screenshot(&w, out + QStringLiteral("/seitenmenue_offen_%1.png").arg(theme)))
            return fail("no screenshot");
        if (w.LayoutKontent->geometry().left() < qw::shell::SideMenu::DrawerWidth)
            return fail("the open menu covers the page");
        // At the minimum width the open menu leaves the page 400 wide: the
        // tiles stand one above the other, nothing scrolls sideways.
        w.resize(650, 500);
        qw::gui::serve(200);
        if (!qw::gui::screenshot(&w, out + QStringLiteral("/seitenmenue_offen_%1_650.png").arg(theme)))
            return fail("no screenshot");
        auto* tiles = w.findChild<QScrollArea*>(QStringLiteral("ScrollBoxHauptmenue"));
        if (!tiles || tiles->horizontalScrollBar()->isVisible()) return fail("the main menu scrolls sideways");
        w.resize(1060, 628);
        qw::gui::serve(100);
        w.MultiViewKlappmenue->HideMaster();
        w.KlappeReduzieren();
    }
    return 0;
}

// Esc typed on the X display cancels the work under the two-bar overlay,
// also when the transfer page's text field had the keyboard before.
QW_GUI_SCENARIO(overlay_escape) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    qw::gui::Session s(folder.path());
    if (!s.started) return fail("start-up load did not finish");
    auto& w = *s.window;
    qw::gui::XInput x;
    for (const Page page : {Page::Transfer, Page::MainMenu}) {
        w.showPage(page);
        if (!x.focus(&w)) return fail("focus", x.lastError());
        if (page == Page::Transfer && !x.click(w.transferPage()->MemoKurztext_MTUE)) return fail("click", x.lastError());
        w.AbortRequested() = false;
        w.SetProgressPanel(true);
        qw::gui::serve(200);
        if (page == Page::Transfer && !qw::gui::screenshot(&w, out + QStringLiteral("/overlay.png")))
            return fail("no screenshot");
        if (!x.key(QStringLiteral("Escape"))) return fail("key", x.lastError());
        if (!qw::gui::waitFor([&] { return w.AbortRequested().load(); }, 3000)) return fail("Esc did not cancel");
        w.SetProgressPanel(false);
    }
    w.AbortRequested() = false;

    // A real run started by a real click: Esc ends it early.
    w.showPage(Page::Transfer);
    auto* page = w.transferPage();
    QString text;
    for (int i = 0; i < 60000; ++i) text += QStringLiteral("Der Mann und die Frau sind in der Stadt. ");
    page->MemoKurztext_MTUE->setPlainText(text);
    w.AbortRequested() = false;
    if (!x.focus(&w) || !x.click(page->ButtonUebertragen_MTUE)) return fail("click", x.lastError());
    if (!qw::gui::waitFor([&] { return !w.PanelProgress->isHidden(); }, 10000)) return fail("the run shows no overlay");
    if (w.TransferTaskSlot.isFinished()) return fail("the run ended before Esc; make the text longer");
    if (!x.key(QStringLiteral("Escape"))) return fail("key", x.lastError());
    if (!qw::gui::waitFor([&] { return w.PanelProgress->isHidden() && w.TransferTaskSlot.isFinished(); }, 20000))
        return fail("the run did not end");
    if (!w.AbortRequested()) return fail("Esc did not cancel the run");
    return 0;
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
QW_GUI_SCENARIO(root_start) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    QPoint tileText, tileSearch, menuButton, menuHome;
    {
        qw::gui::Session replica(folder.path());
        if (!replica.started) return fail("start-up load did not finish");
        auto& w = *replica.window;
        tileText = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonTextUebertragen")));
        tileSearch = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonWortSuchen")));
        menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
        w.showPage(Page::Transfer);
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        menuHome = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeHauptmenue")));
    }

    // Only what a login shell on the display has: no variable of the browser or its sandbox.
    QProcessEnvironment env;
    const QProcessEnvironment here = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH", "HOME", "LANG"})
        if (here.contains(QLatin1String(name))) env.insert(QLatin1String(name), here.value(QLatin1String(name)));
    qw::gui::BuiltProgram program;
    if (const QString failed = program.start(&env); !failed.isEmpty()) return fail("start:", failed);
    // The window is made again when the first browser view appears, so it
    // is looked up before every click.
    if (!program.findWindow(30000)) return program.stop(), fail("no window", program.errors());
    // The start-up load blocks the window behind its dimming layer for a moment.
    qw::gui::serve(4000);
    const QImage menu = program.grab();
    menu.save(out + QStringLiteral("/root_hauptmenue.png"));

    if (!program.clickAt(tileText)) return program.stop(), fail("click on the transfer tile");
    qw::gui::serve(5000);
    if (!program.running()) return fail("ended on the transfer page", program.errors());
    if (!program.findWindow(5000)) return program.stop(), fail("no window on the transfer page");
    const QImage transfer = program.grab();
    transfer.save(out + QStringLiteral("/root_uebertragen.png"));
    if (transfer == menu) return program.stop(), fail("the transfer tile did not open its page");
    if (webEngineChildren(program.pid()) == 0) return program.stop(), fail("the preview's browser did not start");

    if (!program.clickAt(menuButton)) return program.stop(), fail("click on the menu button");
    qw::gui::serve(500);
    program.findWindow(5000);
    if (!program.clickAt(menuHome)) return program.stop(), fail("click on the main-menu entry");
    qw::gui::serve(1000);
    program.findWindow(5000);
    if (!program.clickAt(tileSearch)) return program.stop(), fail("click on the word-search tile");
    qw::gui::serve(4000);
    if (!program.running()) return fail("ended on the word-search page", program.errors());
    if (!program.findWindow(5000)) return program.stop(), fail("no window on the word-search page");
    const QImage search = program.grab();
    search.save(out + QStringLiteral("/root_wortsuche.png"));
    if (search == menu || search == transfer) return program.stop(), fail("the word-search tile did not open its page");

    program.stop();
    const QString errors = program.errors();
    // The note comes once as root and never otherwise.
    const int notes = int(errors.count(QStringLiteral("Sandbox der eingebetteten Vorschau")));
    if (notes != (::geteuid() == 0 ? 1 : 0)) return fail("the sandbox note is not given as it should:", errors);
    return 0;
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
QW_GUI_SCENARIO(dialogs_german) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    QPoint menuButton, transferRow, fileButton, cacheButton;
    {
        qw::gui::Session replica(folder.path());
        if (!replica.started) return fail("start-up load did not finish");
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        transferRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeTextUebertragen")));
        w.MultiViewKlappmenue->HideMaster();
        w.PanelTextUebertragenZeigen();
        qw::gui::serve(200);
        fileButton = qw::gui::centreIn(w.transferPage()->CornerButtonLangText_MTUE);
        cacheButton = qw::gui::centreIn(w.transferPage()->ButtonArbeitsCacheLeeren_MTUE);
    }
    qw::gui::BuiltProgram program;
    if (const QString failed = program.startReady(0xFF428BCAu); !failed.isEmpty()) return program.stop(), fail("start:", failed);
    if (!program.openFromMenu(menuButton, transferRow, 2000)) return program.stop(), fail("no transfer page");

    // The file dialog, titled in German by Qt's own texts.
    if (!program.clickAt(fileButton)) return program.stop(), fail("click on Datei…");
    QStringList dialog;
    if (!qw::gui::waitFor([&] { return !(dialog = program.windows(QStringLiteral("^Öffnen$"))).isEmpty(); }, 10000))
        return program.stop(), fail("no German file dialog; windows:", program.windows(QStringLiteral(".")).join(QLatin1Char(' ')));
    qw::gui::serve(500);
    // The dialog is the smaller of the windows of that title (Qt adds one of the window's size).
    const QString shown = smallestWindow(program, dialog);
    program.grabWindow(shown).save(out + QStringLiteral("/dateidialog.png"));
    if (!program.keyTo(shown, QStringLiteral("Escape"))) return program.stop(), fail("key");
    auto gone = [&](const QStringList& ids, const QString& pattern) {
        return qw::gui::waitFor([&] {
            const QStringList left = program.windows(pattern);
            for (const QString& id : ids)
                if (left.contains(id)) return false;
            return true;
        }, 5000);
    };
    if (!gone({shown}, QStringLiteral("^Öffnen$"))) return program.stop(), fail("Esc did not close the file dialog");

    // The program's question box, beside the main window.
    program.findWindow(5000);
    const QStringList before = program.windows(QStringLiteral("^Quillwerk$"));
    if (!program.clickAt(cacheButton)) return program.stop(), fail("click on the cache button");
    QStringList now;
    if (!qw::gui::waitFor([&] { return (now = program.windows(QStringLiteral("^Quillwerk$"))).size() > before.size(); }, 10000))
        return program.stop(), fail("no question box");
    QStringList added;
    for (const QString& id : now)
        if (!before.contains(id)) added << id;
    const QString box = smallestWindow(program, added);
    qw::gui::serve(500);
    program.grabWindow(box).save(out + QStringLiteral("/frage_cache.png"));
    if (!program.keyTo(box, QStringLiteral("Escape"))) return program.stop(), fail("key");
    if (!gone({box}, QStringLiteral("^Quillwerk$"))) return program.stop(), fail("Esc did not close the question box");
    qw::gui::serve(300);
    if (!program.running()) return fail("ended after the dialogs", program.errors());
    program.stop();
    return 0;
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
    m.menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
    m.themeButton = qw::gui::centreIn(w.ButtonSylesAuswahl);
    m.neutral = QPoint(w.width() / 2, 80);
    w.MultiViewKlappmenue->showMaster();
    qw::gui::serve(100);
    m.menuRow = rectIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeWortSuchen")));
    m.menuGround = w.MultiViewKlappmenue->mapTo(&w, QPoint(120, w.MultiViewKlappmenue->height() - 30));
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
QW_GUI_SCENARIO(dark_start) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    const MenuSpots m = menuSpots(folder.path());

    qw::gui::BuiltProgram program;
    const QMap<QString, QByteArray> ini{{QStringLiteral("Quillwerk.ini"), "[UserInterface]\r\nLayout=dunkel\r\n"}};
    if (const QString failed = program.startReady(0xFF2A6596u, ini); !failed.isEmpty()) return program.stop(), fail("start:", failed);
    if (!program.moveTo(m.neutral)) return program.stop(), fail("pointer");
    qw::gui::serve(300);
    const QImage start = program.grab();
    start.save(out + QStringLiteral("/dunkelstart_hauptmenue.png"));

    auto checkMenuPage = [&](const QImage& shot, const char* when) -> int {
        if (grayAt(shot, m.tileGround) > 100)
            return fail("light tile", QStringLiteral("%1: gray %2").arg(QLatin1String(when)).arg(grayAt(shot, m.tileGround)));
        // The tile's caption stands out light against it.
        const QRect caption(m.tile.left() + 20, m.tile.bottom() - 45, m.tile.width() - 40, 40);
        if (pixelsOffFrom(shot, caption, m.tileGround, 100) < 30) return fail("tile caption unreadable", QLatin1String(when));
        if (grayAt(shot, m.footer) > 100)
            return fail("light footer bar", QStringLiteral("%1: gray %2").arg(QLatin1String(when)).arg(grayAt(shot, m.footer)));
        return 0;
    };
    if (checkMenuPage(start, "start")) return program.stop(), 1;

    auto openMenu = [&](const QString& file, QImage& shot) -> bool {
        program.findWindow(5000);
        if (!program.clickAt(m.menuButton)) return false;
        qw::gui::serve(400);
        program.moveTo(QPoint(m.neutral.x() + 200, m.neutral.y()));
        qw::gui::serve(300);
        shot = program.grab();
        shot.save(file);
        if (!program.clickAt(m.menuButton)) return false;
        qw::gui::serve(300);
        return true;
    };
    QImage menu;
    if (!openMenu(out + QStringLiteral("/dunkelstart_seitenmenue.png"), menu)) return program.stop(), fail("menu click");
    if (grayAt(menu, m.menuGround) > 100)
        return program.stop(), fail("light side menu", QString::number(grayAt(menu, m.menuGround)));
    if (pixelsOffFrom(menu, m.menuRow.adjusted(60, 8, -20, -8), m.menuGround, 100) < 30)
        return program.stop(), fail("side menu row unreadable");

    // Two toggles by the header button bring the same dark look.
    for (int i = 0; i < 2; ++i) {
        program.findWindow(5000);
        if (!program.clickAt(m.themeButton)) return program.stop(), fail("theme click");
        qw::gui::serve(500);
    }
    program.moveTo(m.neutral);
    qw::gui::serve(300);
    const QImage toggled = program.grab();
    toggled.save(out + QStringLiteral("/dunkel_umgeschaltet_hauptmenue.png"));
    if (checkMenuPage(toggled, "toggled")) return program.stop(), 1;
    if (const int d = differingPixels(start, toggled, 56); d != 0)
        return program.stop(), fail("the dark start differs from a toggle to dark, pixels:", QString::number(d));
    QImage menuToggled;
    if (!openMenu(out + QStringLiteral("/dunkel_umgeschaltet_seitenmenue.png"), menuToggled))
        return program.stop(), fail("menu click");
    if (const int d = differingPixels(menu, menuToggled, 56); d != 0)
        return program.stop(), fail("the dark start's side menu differs from a toggled one, pixels:", QString::number(d));
    program.stop();
    return 0;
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
QW_GUI_SCENARIO(disabled_look) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    const MenuSpots m = menuSpots(folder.path());
    QRect neu, speichern, suchen, sprache, layout;
    QPoint searchRow, settingsRow;
    {
        qw::gui::Session replica(folder.path());
        auto& w = *replica.window;
        w.PanelWortSuchenZeigen();
        qw::gui::serve(200);
        auto* page = w.wordSearchPage();
        if (page->ButtonEintragNeu->isEnabled() || page->ButtonEintragSpeichern->isEnabled() ||
            !page->ButtonWortSuchenStart->isEnabled())
            return fail("the word-search buttons are not as a fresh page has them");
        neu = rectIn(page->ButtonEintragNeu);
        speichern = rectIn(page->ButtonEintragSpeichern);
        suchen = rectIn(page->ButtonWortSuchenStart);
        w.PanelEinstellungenZeigen();
        qw::gui::serve(200);
        auto* settings = w.settingsPage();
        if (settings->PopupBoxEinstUISprache->isEnabled() || !settings->PopupBoxEinstUILayout->isEnabled())
            return fail("the settings boxes are not as at start");
        // The text part of the boxes, without the arrow.
        sprache = rectIn(settings->PopupBoxEinstUISprache);
        sprache.setWidth(sprache.width() * 2 / 3);
        layout = rectIn(settings->PopupBoxEinstUILayout);
        layout.setWidth(layout.width() * 2 / 3);
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        searchRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeWortSuchen")));
        settingsRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeEinstellungen")));
    }

    qw::gui::BuiltProgram program;
    if (const QString failed = program.startReady(0xFF428BCAu); !failed.isEmpty()) return program.stop(), fail("start:", failed);
    const QPoint header(m.neutral.x(), 2);
    auto headerIs = [&](QRgb blue) {
        return qw::gui::waitFor([&] {
            program.findWindow(2000);
            return (program.grab().pixel(header) | 0xFF000000u) == blue;
        }, 30000);
    };
    auto goTo = [&](QPoint row) {
        program.openFromMenu(m.menuButton, row, 1500);
        program.moveTo(m.neutral);
        qw::gui::serve(300);
    };
    for (const bool dark : {false, true}) {
        const QString theme = dark ? QStringLiteral("dunkel") : QStringLiteral("hell");
        if (dark) {
            program.findWindow(5000);
            program.clickAt(m.themeButton);
            if (!headerIs(0xFF2A6596u)) return program.stop(), fail("no dark header");
        }
        goTo(searchRow);
        const QImage search = program.grab();
        search.save(out + QStringLiteral("/gesperrt_wortsuche_%1.png").arg(theme));
        goTo(settingsRow);
        const QImage settings = program.grab();
        settings.save(out + QStringLiteral("/gesperrt_einstellungen_%1.png").arg(theme));
        const struct {
            const QImage& shot;
            QRect off, on;
            const char* what;
        } pairs[] = {{search, neu, suchen, "Neu"}, {search, speichern, suchen, "Speichern"},
                     {settings, sprache, layout, "Sprache/Language"}};
        for (const auto& p : pairs) {
            const int off = inkContrast(p.shot, p.off), on = inkContrast(p.shot, p.on);
            std::fprintf(stdout, "%s %s: disabled %d, enabled %d\n", qPrintable(theme), p.what, off, on);
            if (on < 80) return program.stop(), fail("enabled text too faint", QLatin1String(p.what));
            if (off * 10 > on * 6) return program.stop(), fail("disabled looks live:", QLatin1String(p.what) + QLatin1Char(' ') + theme);
        }
    }
    program.stop();
    return 0;
}
