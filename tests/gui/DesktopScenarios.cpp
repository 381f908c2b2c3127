// The desktop look and behaviour: themes and sizes of every page, Esc on the
// two-bar overlay by a real key, and the built program started as root.

#include "GuiDriver.h"
#include "shell/Desktop.h"
#include "shell/Icons.h"
#include "shell/ProgressOverlay.h"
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

// Qt's own file dialog speaks German once the program's translations are in.
QW_GUI_SCENARIO(dialogs_german) {
    if (!qw::shell::installGermanTranslations(*QCoreApplication::instance())) return fail("no German catalogue");
    QFileDialog dialog(nullptr, QStringLiteral("Text von Datei laden..."), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.resize(640, 420);
    dialog.open();
    qw::gui::serve(300);
    if (!qw::gui::screenshot(&dialog, out + QStringLiteral("/dateidialog.png"))) return fail("no screenshot");
    QStringList texts;
    for (auto* b : dialog.findChildren<QPushButton*>()) texts << b->text();
    dialog.close();
    if (!texts.contains(QStringLiteral("&Öffnen")) || !texts.contains(QStringLiteral("Abbrechen")))
        return fail("buttons:", texts.join(QLatin1Char('|')));
    return 0;
}
