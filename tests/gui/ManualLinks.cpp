// The built program with no manual set: real clicks on every help button and
// manual link (the transfer page's two help buttons, the word-search page's
// sign overview, the imprint's manual) open the bundled manual's pages from
// the program folder, started from another folder, and never a web address.
// The desktop's opener is a stand-in on the PATH that records its argument.

#include "GuiDriver.h"

#include "shell/SideMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

using qw::Page;

namespace {

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "manual_links: %s %s\n", what, detail.toLocal8Bit().constData());
    return 1;
}

QStringList lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

QW_GUI_SCENARIO(manual_links) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    // The points to click, from a window of the same code and size here.
    struct Target {
        const char* page;    // side-menu entry that shows the page
        const char* button;  // the help button on it
        QString opens;       // the manual page it opens
        QPoint entry, at;
    };
    std::vector<Target> targets = {
        {"ButtonKlappeTextUebertragen", "ButtonHilfeKuerzelListe_MTUE", QStringLiteral("steuerzeichen.htm"), {}, {}},
        {"ButtonKlappeTextUebertragen", "ButtonHilfeDateiFormate_MTUE", QStringLiteral("ausgabeformat.htm"), {}, {}},
        {"ButtonKlappeWortSuchen", "ButtonHilfeZeichenUebersicht", QStringLiteral("zeichenuebersicht_dek_01.htm"), {}, {}},
        {"ButtonKlappeImpressum", "ButtonImpressumHandbuch", QStringLiteral("inhaltsverzeichnis.htm"), {}, {}},
    };
    QPoint menuButton, spot;
    int spotGray = 0;
    {
        qw::gui::Session replica(folder.path());
        if (!replica.started) return fail("start-up load did not finish");
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
        spot = QPoint(w.width() / 8, w.height() / 2);
        spotGray = qGray(w.grab().toImage().pixel(spot));
        const std::pair<const char*, Page> pages[] = {{"ButtonKlappeTextUebertragen", Page::Transfer},
                                                      {"ButtonKlappeWortSuchen", Page::WordSearch},
                                                      {"ButtonKlappeImpressum", Page::Imprint}};
        for (Target& t : targets) {
            for (const auto& [entry, page] : pages)
                if (QLatin1String(entry) == QLatin1String(t.page)) w.showPage(page);
            qw::gui::serve(200);
            QWidget* button = w.findChild<QWidget*>(QLatin1String(t.button));
            if (!button || !button->isVisible()) return fail("not shown:", QLatin1String(t.button));
            t.at = qw::gui::centreIn(button);
            w.MultiViewKlappmenue->showMaster();
            qw::gui::serve(100);
            QWidget* entry = w.findChild<QWidget*>(QLatin1String(t.page));
            if (!entry) return fail("no side-menu entry", QLatin1String(t.page));
            t.entry = qw::gui::centreIn(entry);
            w.MultiViewKlappmenue->HideMaster();
            qw::gui::serve(100);
        }
    }

    // The opener stand-in records what the program hands it.
    QTemporaryDir bin, elsewhere;
    const QString log = bin.filePath(QStringLiteral("geoeffnet.txt"));
    {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        if (!opener.open(QIODevice::WriteOnly)) return fail("no opener stand-in");
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toLocal8Bit() + "'\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    qw::gui::BuiltProgram program;
    // Started from another folder: the manual is found beside the program, not there.
    program.setWorkingDirectory(elsewhere.path());
    if (const QString failed = program.start(&env); !failed.isEmpty()) return fail("start:", failed);
    if (!QFileInfo::exists(program.folder() + QStringLiteral("handbuch.htm"))) return program.stop(), fail("no bundled manual beside the program");
    if (!program.findWindow(30000)) return program.stop(), fail("no window", program.errors());
    qw::gui::serve(500);
    if (!program.waitUndimmed(spot, spotGray, 120000)) return program.stop(), fail("the start-up load did not end");

    int n = 0;
    for (const Target& t : targets) {
        ++n;
        if (!program.findWindow(5000)) return program.stop(), fail("no window before", QLatin1String(t.button));
        if (!program.clickAt(menuButton)) return program.stop(), fail("click on the menu button");
        qw::gui::serve(400);
        if (!program.clickAt(t.entry)) return program.stop(), fail("click on", QLatin1String(t.page));
        qw::gui::serve(1500);
        program.findWindow(5000);
        program.grab().save(out + QStringLiteral("/manual_%1.png").arg(QLatin1String(t.button)));
        if (!program.clickAt(t.at)) return program.stop(), fail("click on", QLatin1String(t.button));
        if (!qw::gui::waitFor([&] { return lines(log).size() >= n; }, 10000)) {
            program.grab().save(out + QStringLiteral("/manual_stuck.png"));
            return program.stop(), fail("nothing opened by", QLatin1String(t.button));
        }
        const QString opened = lines(log).value(n - 1);
        const QString expected = program.folder() + QStringLiteral("handbuch/") + t.opens;
        if (opened != expected)
            return program.stop(), fail(t.button, QStringLiteral("opened %1, not %2").arg(opened, expected));
        if (!QFileInfo::exists(opened)) return program.stop(), fail("the opened page is missing:", opened);
    }
    program.stop();
    for (const QString& l : lines(log))
        if (l.contains(QStringLiteral("://"))) return fail("a web address was opened:", l);
    std::printf("opened %s\n", qPrintable(lines(log).join(QStringLiteral(", "))));
    return 0;
}
