// The settings page by real clicks and keys: theme, start page and the two
// languages are chosen, the window is closed, and a new window on the same
// program folder starts with them and finds them in Quillwerk.ini.

#include "GuiDriver.h"
#include "shell/CardFlow.h"
#include "shell/DictionariesPage.h"
#include "shell/SettingsPage.h"
#include "shell/SideMenu.h"

#include <QToolButton>
#include "common/Constants.h"
#include "store/Database.h"

#include <QAbstractItemView>
#include <QFile>
#include <QScrollBar>
#include <QLabel>
#include <QTableWidget>

#include <cstdio>

namespace {

using qw::gui::XInput;

int fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    return 1;
}

// Opens a box's list with a click, walks it with the keys and closes it with Return.
bool pick(XInput& x, qw::shell::SettingsPage* page, QComboBox* box, const QStringList& keys) {
    page->ScrollBoxEinstellungen->ensureWidgetVisible(box);
    qw::gui::serve(100);
    if (!x.click(box)) return false;
    if (!qw::gui::waitFor([&] { return box->view()->isVisible(); }, 3000)) return false;
    qw::gui::serve(150);
    for (const QString& k : keys) {
        if (k.startsWith(QLatin1Char('='))) {
            if (!x.type(k.mid(1))) return false;
        } else if (!x.key(k)) {
            return false;
        }
        qw::gui::serve(40);
    }
    if (!x.key(QStringLiteral("Return"))) return false;
    return qw::gui::waitFor([&] { return !box->view()->isVisible(); }, 3000);
}

QByteArray iniOf(const QString& folder) {
    QFile f(folder + QStringLiteral("Quillwerk.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QW_GUI_SCENARIO(settings_roundtrip) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    {
        qw::gui::Session s(folder.path());
        if (!s.started) return fail("start-up load did not finish");
        s.window->PanelEinstellungenZeigen();
        qw::shell::SettingsPage* p = s.window->settingsPage();
        XInput x;
        if (!x.focus(s.window.get())) return fail("focus", x.lastError());
        qw::gui::serve(200);
        if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/settings_page.png"))) return fail("no screenshot");

        if (!pick(x, p, p->PopupBoxEinstUILayout, {"Down"})) return fail("layout box", x.lastError());
        if (!pick(x, p, p->PopupBoxEinstUIMaske, {"Down", "Down", "Down"})) return fail("start page box", x.lastError());
        if (!pick(x, p, p->ComboBoxEinstSprache1, {"=eng"})) return fail("first language box", x.lastError());
        if (!pick(x, p, p->ComboBoxEinstSprache2, {"=fra"})) return fail("second language box", x.lastError());
        qw::gui::serve(200);
        if (p->PopupBoxEinstUILayout->currentIndex() != 1) return fail("layout box shows", p->PopupBoxEinstUILayout->currentText());
        if (p->PopupBoxEinstUIMaske->currentIndex() != 3) return fail("start page box shows", p->PopupBoxEinstUIMaske->currentText());
        if (!p->ComboBoxEinstSprache1->currentText().startsWith(QStringLiteral("eng - ")))
            return fail("first language box shows", p->ComboBoxEinstSprache1->currentText());
        if (!p->ComboBoxEinstSprache2->currentText().startsWith(QStringLiteral("fra - ")))
            return fail("second language box shows", p->ComboBoxEinstSprache2->currentText());
        // The running window keeps its theme.
        if (!s.window->LightTheme()) return fail("theme switched at once");
        if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/settings_page_chosen.png")))
            return fail("no screenshot");
        // The lower groups, scrolled into view.
        p->ScrollBoxEinstellungen->ensureWidgetVisible(p->PopupBoxEinstUpdateHaeufigkeit);
        qw::gui::serve(200);
        if (!qw::gui::screenshot(s.window.get(), out + QStringLiteral("/settings_page_lower.png")))
            return fail("no screenshot");
        s.window->close();
    }

    const QByteArray ini = iniOf(folder.path());
    for (const char* line : {"Layout=dunkel", "Maske=Woerterbuecher", "Sprache1=eng", "Sprache2=fra"})
        if (!ini.contains(line)) return fail("Quillwerk.ini lacks", QString::fromLatin1(line) + "\n" + QString::fromUtf8(ini));

    // A few user entries, so the user section has groups to show.
    {
        auto db = qw::store::Database::open(folder.path() + qw::UserDictionaryFileName);
        if (!db.ok()) return fail("user dictionary", db.error());
        const auto added = db.value()->exec(QStringLiteral(
            "INSERT INTO cuWB (lfd_Nr, Neu, Laenge, Wort) VALUES (1, 0, 6, 'Straße'), (2, 0, 4, 'Haus');"
            "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache, "
            "Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
            "(1, 0, 1, -1, -1, 0, 's-t', 'deu', ' ', ' ', 'de', '00AA00AA00A1', '2026-12-20 09:00:00', ' '),"
            "(2, 0, 1, -1, 0, -1, 'h-s', 'deu', 'AUT', '9', 'de', '00AA00AA00A2', '2026-12-24 18:30:00', ' '),"
            "(2, 0, 1, 0, 0, -1, 'h', 'eng', ' ', ' ', 'de', '00AA00AA00A3', '2026-12-22 12:00:00', ' ');"));
        if (!added.ok()) return fail("user entries", added.error());
    }

    qw::gui::Session again(folder.path());
    if (!again.started) return fail("second start-up load did not finish");
    auto* w = again.window.get();
    if (w->LightTheme()) return fail("second start is light");
    if (!qw::gui::waitFor([&] { return w->CurrentPanel() == w->page(qw::Page::Dictionaries); }, 5000))
        return fail("second start is not on the dictionaries page");
    qw::shell::SettingsPage* p = w->settingsPage();
    if (p->PopupBoxEinstUILayout->currentIndex() != 1 || p->PopupBoxEinstUIMaske->currentIndex() != 3)
        return fail("settings page not set from the file");
    if (!p->ComboBoxEinstSprache1->currentText().startsWith(QStringLiteral("eng - ")) ||
        !p->ComboBoxEinstSprache2->currentText().startsWith(QStringLiteral("fra - ")))
        return fail("language boxes not set from the file", p->ComboBoxEinstSprache1->currentText());
    if (iniOf(folder.path()) != ini) return fail("the second start wrote settings");

    // The dictionaries page as the start page shows both statistics.
    qw::shell::DictionariesPage* d = w->dictionariesPage();
    if (d->StringGridHauptWbStatistik->rowCount() == 0) return fail("main statistics empty");
    if (d->StringGridCustomWbStatistik->rowCount() != 3) return fail("user statistics not grouped");
    if (d->LabelCustomWbKuerzelAnzahl->text() != QStringLiteral("Anzahl der Stenogramme/Kürzel: 3,  Stand: 2026-12-24"))
        return fail("user abbreviation line", d->LabelCustomWbKuerzelAnzahl->text());
    qw::gui::serve(300);
    if (!qw::gui::screenshot(w, out + QStringLiteral("/dictionaries_page.png"))) return fail("no screenshot");
    w->resize(700, 628);
    qw::gui::serve(300);
    if (!qw::gui::screenshot(w, out + QStringLiteral("/dictionaries_page_narrow.png"))) return fail("no screenshot");
    return 0;
}

// The wheel turned over the settings page of the built program scrolls the
// page and changes no pop-up on the way; a pop-up the user has clicked
// (focused) still takes the wheel.
QW_GUI_SCENARIO(settings_wheel) {
    qw::gui::ProgramFolder folder;
    if (!folder.valid()) return fail("no program folder");
    QPoint menuButton, settingsRow, layoutBox;
    {
        qw::gui::Session replica(folder.path());
        if (!replica.started) return fail("start-up load did not finish");
        auto& w = *replica.window;
        menuButton = qw::gui::centreIn(w.ButtonHauptmenue);
        w.PanelEinstellungenZeigen();
        qw::gui::serve(200);
        qw::shell::SettingsPage* p = w.settingsPage();
        if (p->ScrollBoxEinstellungen->verticalScrollBar()->maximum() == 0) return fail("the settings page does not scroll");
        layoutBox = qw::gui::centreIn(p->PopupBoxEinstUILayout);
        w.MultiViewKlappmenue->showMaster();
        qw::gui::serve(100);
        settingsRow = qw::gui::centreIn(w.findChild<QWidget*>(QStringLiteral("ButtonKlappeEinstellungen")));
    }

    qw::gui::BuiltProgram program;
    if (const QString failed = program.startReady(0xFF428BCAu); !failed.isEmpty()) return program.stop(), fail("start:", failed);
    if (!program.openFromMenu(menuButton, settingsRow)) return program.stop(), fail("no settings page");
    program.moveTo(layoutBox);
    qw::gui::serve(300);
    const QImage top = program.grab();
    top.save(out + QStringLiteral("/rad_oben.png"));

    // Down over the boxes: the page moves, the boxes stay.
    if (!program.wheelAt(layoutBox, 8)) return program.stop(), fail("wheel");
    qw::gui::serve(500);
    const QImage scrolled = program.grab();
    scrolled.save(out + QStringLiteral("/rad_gescrollt.png"));
    if (scrolled == top) return program.stop(), fail("the wheel did not scroll the page");
    if (!program.wheelAt(layoutBox, -8)) return program.stop(), fail("wheel");
    qw::gui::serve(500);
    const QImage back = program.grab();
    back.save(out + QStringLiteral("/rad_zurueck.png"));
    if (const QByteArray ini = iniOf(program.folder()); !ini.isEmpty())
        return program.stop(), fail("the wheel wrote settings:", QString::fromUtf8(ini));
    if (back != top) return program.stop(), fail("the page does not look as before the wheel");

    // A clicked box keeps the focus after its list closes and takes the wheel.
    program.clickAt(layoutBox);
    qw::gui::serve(500);
    XInput x;
    if (!x.key(QStringLiteral("Escape"))) return program.stop(), fail("key", x.lastError());
    qw::gui::serve(300);
    if (!program.wheelAt(layoutBox, 1)) return program.stop(), fail("wheel");
    qw::gui::serve(500);
    program.grab().save(out + QStringLiteral("/rad_fokus.png"));
    if (!iniOf(program.folder()).contains("Layout=dunkel"))
        return program.stop(), fail("the focused box did not take the wheel:", QString::fromUtf8(iniOf(program.folder())));
    program.stop();
    return 0;
}
