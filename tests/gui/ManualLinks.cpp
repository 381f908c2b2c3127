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

#include <gtest/gtest.h>

#include <cstdio>

using namespace qw::test;

using qw::Page;

namespace {

QStringList lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(Gui, ManualLinks) {
    qw::gui::ProgramFolder folder;
    ASSERT_TRUE(folder.valid()) << "no program folder";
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
        ASSERT_TRUE(replica.started) << "start-up load did not finish";
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(ButtonHauptmenue(w));
        spot = QPoint(w.width() / 8, w.height() / 2);
        spotGray = qGray(w.grab().toImage().pixel(spot));
        const std::pair<const char*, Page> pages[] = {{"ButtonKlappeTextUebertragen", Page::Transfer},
                                                      {"ButtonKlappeWortSuchen", Page::WordSearch},
                                                      {"ButtonKlappeImpressum", Page::Imprint}};
        for (Target& t : targets) {
            for (const auto& [entry, page] : pages)
                if (QLatin1String(entry) == QLatin1String(t.page)) w.showPage(page);
            QWidget* button = w.findChild<QWidget*>(QLatin1String(t.button));
            ASSERT_TRUE(button && qw::gui::waitUntil([&] { return button->isVisible(); }, 2000))
                << "not shown: " << t.button;
            t.at = qw::gui::centreIn(button);
            MultiViewKlappmenue(w)->showMaster();
            QWidget* entry = w.findChild<QWidget*>(QLatin1String(t.page));
            ASSERT_TRUE(entry) << "no side-menu entry " << t.page;
            t.entry = qw::gui::centreIn(entry);
            MultiViewKlappmenue(w)->HideMaster();
        }
    }

    // The opener stand-in records what the program hands it.
    QTemporaryDir bin, elsewhere;
    const QString log = bin.filePath(QStringLiteral("geoeffnet.txt"));
    {
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly)) << "no opener stand-in";
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toLocal8Bit() + "'\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    qw::gui::BuiltProgram program;
    // Started from another folder: the manual is found beside the program, not there.
    program.setWorkingDirectory(elsewhere.path());
    const QString failed = program.start(&env);
    ASSERT_TRUE(failed.isEmpty()) << "start: " << qPrintable(failed);
    ASSERT_TRUE(QFileInfo::exists(program.folder() + QStringLiteral("handbuch.htm"))) << "no bundled manual beside the program";
    ASSERT_TRUE(program.findWindow(30000)) << "no window: " << qPrintable(program.errors());
    // A load quicker than a look at the window is never seen dimmed.
    program.waitDimmed(spot, spotGray, 3000);
    ASSERT_TRUE(program.waitUndimmed(spot, spotGray, 120000)) << "the start-up load did not end";

    int n = 0;
    for (const Target& t : targets) {
        ++n;
        ASSERT_TRUE(program.openFromMenu(menuButton, t.entry)) << "no page by " << t.page << " before " << t.button;
        program.grab().save(qw::gui::shot(QStringLiteral("manual_%1.png").arg(QLatin1String(t.button))));
        ASSERT_TRUE(program.clickAt(t.at)) << "click on " << t.button;
        if (!qw::gui::waitUntil([&] { return lines(log).size() >= n; }, 10000)) {
            program.grab().save(qw::gui::shot(QStringLiteral("manual_stuck.png")));
            FAIL() << "nothing opened by " << t.button;
        }
        const QString opened = lines(log).value(n - 1);
        const QString expected = program.folder() + QStringLiteral("handbuch/") + t.opens;
        ASSERT_EQ(opened, expected) << t.button;
        ASSERT_TRUE(QFileInfo::exists(opened)) << "the opened page is missing: " << qPrintable(opened);
    }
    program.stop();
    for (const QString& l : lines(log)) EXPECT_FALSE(l.contains(QStringLiteral("://"))) << "a web address was opened: " << qPrintable(l);
    std::printf("opened %s\n", qPrintable(lines(log).join(QStringLiteral(", "))));
}
