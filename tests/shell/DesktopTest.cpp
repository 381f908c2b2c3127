// Themes, the leave-edit walk, the link buttons, the option column, the
// flow layout and opening files with the desktop.

#include "ShellFakes.h"

#include "shell/CardFlow.h"
#include "shell/Desktop.h"
#include "shell/WrapLayout.h"
#include "shell/LayoutEdit.h"
#include "shell/Links.h"
#include "shell/MainMenuPage.h"
#include "shell/Theme.h"
#include "shell/QtUi.h"
#include "shell/UpdateCheck.h"

#include <QFile>
#include <QTimer>
#include <QStyle>
#include <QPushButton>
#include <QMessageBox>
#include <QFileDialog>
#include <QDir>
#include <QApplication>
#include <QMap>
#include <QScrollArea>
#include <QTest>
#include <QUrl>

using namespace qw;
using namespace qw::test;

namespace {

struct ThemeState {
    QString styleSheet;
    QRgb window;
    uint header;
    QMap<QString, QRgb> icons;
    QUrl transferUrl;
    QList<uint> frames;
    bool light;
    bool operator==(const ThemeState&) const = default;
};

ThemeState themeState(shell::MainWindow& w) {
    ThemeState s;
    s.styleSheet = w.styleSheet();
    s.window = w.palette().color(QPalette::Window).rgba();
    s.header = RectangleHeaderHintergrund(w)->fillColor();
    for (auto* b : w.findChildren<QAbstractButton*>())
        if (b->property("qwMonoIcon").isValid() || b->property("qwTwinIcon").isValid())
            s.icons.insert(b->objectName(), shell::iconColourOf(b).rgba());
    s.transferUrl = transferPreview(*w.transferPage()).url();
    for (auto* f : w.findChildren<shell::ColorRect*>(QStringLiteral("RectangleStenogramm_MTUE"))) s.frames.append(f->fillColor());
    s.light = w.LightTheme();
    return s;
}

} // namespace

TEST(Desktop, TwoThemeTogglesRestoreTheLightStateWithWhiteFrames) {
    ShellFixture f;
    auto w = f.start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Pages drawn once in the light theme.
    w->PanelImpressumZeigen();
    QCoreApplication::processEvents();
    w->PanelHauptmenueZeigen();
    QCoreApplication::processEvents();
    w->PanelTextUebertragenZeigen();
    auto* memo = MemoKurztext_MTUE(*w->transferPage());
    const ThemeState start = themeState(*w);
    ASSERT_FALSE(start.icons.isEmpty());
    EXPECT_EQ(start.frames, QList<uint>{shell::FrameFillSnow});
    auto* tool = ButtonArbeitsCacheLeeren_MTUE(*w->transferPage());
    EXPECT_EQ(shell::iconColourOf(tool), QColor(Qt::black));

    w->findChild<QWidget*>(QStringLiteral("EditTitel_MTUE"))->setFocus();
    ButtonSylesAuswahl(*w)->click();
    const ThemeState dark = themeState(*w);
    EXPECT_FALSE(dark.light);
    EXPECT_EQ(dark.header, shell::HeaderBlueDark);
    EXPECT_EQ(dark.frames, QList<uint>{shell::FrameFillDark});
    // The transfer page's tool buttons turn white with the other monochrome icons.
    EXPECT_EQ(shell::iconColourOf(tool), QColor(Qt::white));
    EXPECT_NE(dark.styleSheet, start.styleSheet);
    EXPECT_NE(dark.window, start.window);
    // The transfer browser keeps its file and is pointed at it again.
    EXPECT_EQ(dark.transferUrl, start.transferUrl);
    EXPECT_TRUE(memo->hasFocus());
    w->PanelImpressumZeigen();
    w->PanelTextUebertragenZeigen();
    // Every page's text takes the dark palette, shown before or not (a page
    // not shown is disabled: its enabled colours are those it shows with).
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LabelImpressumAutor"))->text(), QStringLiteral("von Quorvald"));
    for (const char* name : {"LabelImpressumAutor", "LabelCacheWBs", "LabelTitelzeile"}) {
        auto* l = w->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(l, nullptr) << name;
        EXPECT_GT(l->palette().color(QPalette::Active, QPalette::WindowText).lightness(), 128) << name;
    }
    EXPECT_GT(w->findChild<QWidget*>(QStringLiteral("ButtonTextUebertragen"))
                  ->palette()
                  .color(QPalette::Active, QPalette::ButtonText)
                  .lightness(),
              128);
    // Disabled text is muted against its ground in the dark theme too.
    const QPalette dp = w->palette();
    EXPECT_LT(dp.color(QPalette::Disabled, QPalette::ButtonText).lightness(),
              dp.color(QPalette::Active, QPalette::ButtonText).lightness() - 60);

    w->LayoutHellDunkel();
    ThemeState again = themeState(*w);
    EXPECT_EQ(again.frames, QList<uint>{shell::FrameFillLight});
    again.frames = start.frames;
    EXPECT_EQ(again, start);

    // On the word-search page the focus goes back to the search field.
    w->PanelWortSuchenZeigen();
    memo->setFocus();
    w->LayoutHellDunkel();
    EXPECT_TRUE(ComboEditSuchfeld(*w)->hasFocus());
    w->LayoutHellDunkel();
}

TEST(Desktop, AQuestionsHeaderKeepsItsColourThroughAToggle) {
    ShellFixture f;
    auto w = f.start();
    // Each status colour turns into its twin of the other theme and back.
    const std::pair<uint, uint> twins[] = {{0xFF5CB85C, 0xFF468C46}, {0xFFF0AD4E, 0xFFBE893E}, {0xFFD9534F, 0xFFB44442}};
    f.transfer->handOver = true;
    for (const auto& [light, dark] : twins) {
        RectangleHeaderHintergrund(*w)->setFillColor(light);
        w->LayoutHellDunkel();
        EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), dark) << std::hex << light;
        w->LayoutHellDunkel();
        EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), light) << std::hex << light;
    }
    // Outside a question the header is the theme's blue.
    f.transfer->handOver = false;
    w->LayoutHellDunkel();
    EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), shell::HeaderBlueDark);
    w->LayoutHellDunkel();
    EXPECT_EQ(RectangleHeaderHintergrund(*w)->fillColor(), shell::HeaderBlueLight);
}

TEST(Desktop, EveryPageSwitchLeavesTheLayoutEditMode) {
    ShellFixture f;
    auto w = f.start();
    QWidget* menu = w->page(Page::MainMenu);
    const QStringList boxes{QStringLiteral("RectangleEditLayoutTextUebertragen"),
                            QStringLiteral("RectangleEditLayoutWortSuchen")};
    const QStringList controls{QStringLiteral("ButtonTextUebertragen"), QStringLiteral("ButtonWortSuchen"),
                               QStringLiteral("SwitchCacheWBs"), QStringLiteral("SwitchCacheStenogramme")};
    // What the edit mode leaves behind.
    for (const QString& n : boxes) {
        auto* b = menu->findChild<QWidget*>(n);
        ASSERT_NE(b, nullptr) << n.toStdString();
        EXPECT_EQ(shell::tagOf(b), shell::TagSizingBox);
        b->show();
    }
    for (const QString& n : controls) {
        auto* c = menu->findChild<QWidget*>(n);
        ASSERT_NE(c, nullptr) << n.toStdString();
        EXPECT_EQ(shell::tagOf(c), shell::TagEditDisabled);
        c->setEnabled(false);
    }
    w->PanelHauptmenueZeigen();
    for (const QString& n : boxes) EXPECT_TRUE(menu->findChild<QWidget*>(n)->isHidden()) << n.toStdString();
    for (const QString& n : controls) EXPECT_TRUE(menu->findChild<QWidget*>(n)->isEnabled()) << n.toStdString();

    // Only named controls count, at any depth; a page that is not the new one is left alone.
    QWidget root;
    auto* inner = new QWidget(&root);
    auto* named = new QWidget(inner);
    named->setObjectName(QStringLiteral("Box"));
    shell::setTag(named, shell::TagSizingBox);
    auto* unnamed = new QWidget(inner);
    shell::setTag(unnamed, shell::TagSizingBox);
    auto* disabled = new QWidget(inner);
    disabled->setObjectName(QStringLiteral("Knopf"));
    shell::setTag(disabled, shell::TagEditDisabled);
    disabled->setEnabled(false);
    root.show();
    shell::SizingBoxenVerbergen(&root);
    EXPECT_TRUE(named->isHidden());
    EXPECT_FALSE(unnamed->isHidden());
    EXPECT_TRUE(disabled->isEnabled());
    shell::SizingBoxenVerbergen(nullptr);
}

TEST(Desktop, LinkButtonsOpenTheirTargets) {
    ShellFixture f;
    // A local manual beside the settings' manual file.
    QDir(f.folder()).mkpath(QStringLiteral("manual/handbuch"));
    QFile page(f.folder() + QStringLiteral("manual/handbuch/inhaltsverzeichnis.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    f.writeSettings("[Handbuch]\r\nOffline=\"" + f.folder().toUtf8() + "manual/index.htm\"\r\n");
    auto w = f.start();
    const struct {
        const char* button;
        QString target;
    } cases[] = {
        {"ButtonImpressumVersion", shell::webSeite(shell::DownloadSeite)},
        {"ButtonImpressumWbVersion", shell::webSeite(shell::DownloadSeite)},
        {"ButtonImpressumAenderungen", shell::webSeite(shell::VersionenSeite)},
        {"ButtonImpressumSpenden", shell::webSeite(shell::SpendenSeite)},
        {"ButtonImpressumHandbuch", f.folder() + QStringLiteral("manual/handbuch/inhaltsverzeichnis.htm")},
    };
    EXPECT_TRUE(shell::webSeite(shell::DownloadSeite).endsWith(QStringLiteral("/download.htm")));
    for (const auto& c : cases) {
        auto* b = w->findChild<QToolButton*>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_FALSE(b->toolTip().isEmpty()) << c.button;
        w->PanelImpressumZeigen();
        const size_t before = f.dialogs.events(QStringLiteral("openWithDesktop")).size();
        b->click();
        const auto opened = f.dialogs.events(QStringLiteral("openWithDesktop"));
        ASSERT_EQ(opened.size(), before + 1) << c.button;
        EXPECT_EQ(opened.back().text, c.target) << c.button;
    }
    // Without the local page the manual opens online.
    QFile::remove(page.fileName());
    w->PanelImpressumZeigen();
    w->findChild<QToolButton*>(QStringLiteral("ButtonImpressumHandbuch"))->click();
    EXPECT_EQ(f.dialogs.events(QStringLiteral("openWithDesktop")).back().text,
              shell::webSeite(QStringLiteral("handbuch/inhaltsverzeichnis.htm")));
}

TEST(Desktop, UpdateNotesOpenTheDownloadPage) {
    ScriptedUi dialogs;
    QWidget footer;
    for (const char* n : {"LayoutHauptmenueAktuell", "LayoutHauptmenueVersion", "LayoutHauptmenueWbVersion",
                          "LayoutHauptmenueOfflineHB"})
        (new QWidget(&footer))->setObjectName(QLatin1String(n));
    shell::UpdateNotes notes;
    notes.programm = QStringLiteral("2099-01-01 (Linux64)");
    notes.woerterbuch = QStringLiteral("2099-01-01 (1 Einträge)");
    notes.aktuell = true;
    notes.handbuch = QStringLiteral("2099-01-01");
    shell::showUpdateNotes(&footer, notes, dialogs);
    const struct {
        const char* button;
        const char* hint;
    } cases[] = {{"ButtonHauptmenueAktuell", "Versionen prüfen > Online..."},
                 {"ButtonHauptmenueVersion", "Neue Programmversion herunterladen > Online..."},
                 {"ButtonHauptmenueWbVersion", "Hauptwörterbuch herunterladen > Online..."},
                 {"ButtonHauptmenueOfflineHB", "Offline-Handbuch herunterladen > Online..."}};
    for (const auto& c : cases) {
        auto* b = footer.findChild<QPushButton*>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
        b->click();
        EXPECT_TRUE(dialogs.events(QStringLiteral("openWithDesktop")).back().text.endsWith(QStringLiteral("/download.htm")))
            << c.button;
    }
}

TEST(Desktop, OptionColumnCollapsesOnlyFromItsFullWidthAndGivesTheMemoTheFocus) {
    ShellFixture f;
    auto w = f.start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->PanelTextUebertragenZeigen();
    auto* p = w->transferPage();
    auto* options = p->findChild<QWidget*>(QStringLiteral("LayoutAnsichtsoptionen_MTUE"));
    EditTitel_MTUE(*p)->setFocus();
    ButtonRechtsAusblenden_MTUE(*p)->click();
    EXPECT_EQ(LayoutRechts_MTUE(*p)->width(), 20);
    EXPECT_FALSE(options->isEnabled());
    EXPECT_TRUE(MemoKurztext_MTUE(*p)->hasFocus());
    LayoutRechts_MTUE(*p)->setFixedWidth(60);
    LayoutRechtsEinAusblenden_MTUE(*p);
    EXPECT_EQ(LayoutRechts_MTUE(*p)->width(), 132);
    EXPECT_TRUE(options->isEnabled());
}

TEST(Desktop, WordSearchOptionColumnCollapsesOnlyFromItsFullWidthAndGivesTheSearchFieldTheFocus) {
    ShellFixture f;
    auto w = f.start();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->PanelWortSuchenZeigen();
    auto* column = w->findChild<QWidget*>(QStringLiteral("LayoutRechts"));
    auto* options = w->findChild<QWidget*>(QStringLiteral("LayoutRechtsOptionen"));
    auto* button = w->findChild<QToolButton*>(QStringLiteral("ButtonRechtsAusblenden"));
    ASSERT_TRUE(column && options && button);
    EXPECT_EQ(column->width(), 132);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Ansichtsoptionen aus-/einblenden"));
    const float wide = w->RectangleStenogrammBreite();
    w->findChild<QWidget*>(QStringLiteral("EditStenokuerzel"))->setFocus();
    button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(column->width(), 20);
    EXPECT_FALSE(options->isEnabled());
    EXPECT_TRUE(ComboEditSuchfeld(*w)->hasFocus());
    // The preview takes the room the options gave up.
    EXPECT_EQ(w->RectangleStenogrammBreite(), wide + 112);
    column->setFixedWidth(60);
    button->click();
    EXPECT_EQ(column->width(), 132);
    EXPECT_TRUE(options->isEnabled());
    // A question opens a collapsed column.
    button->click();
    ASSERT_EQ(column->width(), 20);
    f.transfer->handOver = true;
    w->PanelWortSuchenZeigen();
    EXPECT_EQ(column->width(), 132);
    f.transfer->handOver = false;
}

TEST(Desktop, SideMenuStripShowsIconsAloneAndTheOpenMenuPushesThePage) {
    ShellFixture f;
    auto w = f.start();
    auto* row = w->findChild<QToolButton*>(QStringLiteral("ButtonKlappeTextUebertragen"));
    w->KlappeReduzieren();
    EXPECT_TRUE(row->text().isEmpty());
    EXPECT_EQ(row->toolTip(), QStringLiteral("Text übertragen"));
    MultiViewKlappmenue(*w)->showMaster();
    EXPECT_EQ(row->text(), QStringLiteral("Text übertragen"));
    EXPECT_EQ(LayoutKontent(*w)->x(), shell::SideMenu::DrawerWidth);
    MultiViewKlappmenue(*w)->HideMaster();
    EXPECT_EQ(LayoutKontent(*w)->x(), shell::SideMenu::CollapsedWidth);
    EXPECT_TRUE(row->text().isEmpty());
    w->KlappeReduzieren();
    EXPECT_EQ(LayoutKontent(*w)->x(), 0);
    // Every icon-only button says what it does.
    for (auto* b : w->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty() && !b->icon().isNull()) {
            EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        }
    }
}

TEST(Desktop, WrapLayoutWrapsIntoCentredRows) {
    QWidget box;
    auto* flow = new shell::WrapLayout(&box, 20, 10);
    QList<QWidget*> items;
    for (int i = 0; i < 5; ++i) {
        auto* w = new QWidget(&box);
        w->setFixedSize(100, 30);
        flow->addWidget(w);
        items.append(w);
    }
    EXPECT_EQ(flow->heightForWidth(580), 30);  // 5 * 100 + 4 * 20
    EXPECT_EQ(flow->heightForWidth(579), 70);  // four and one
    EXPECT_EQ(flow->heightForWidth(100), 5 * 30 + 4 * 10);
    flow->setGeometry(QRect(0, 0, 250, 110));
    EXPECT_EQ(items[0]->geometry(), QRect(15, 0, 100, 30));
    EXPECT_EQ(items[1]->geometry(), QRect(135, 0, 100, 30));
    EXPECT_EQ(items[4]->geometry(), QRect(75, 80, 100, 30));
}

TEST(Desktop, AFileTheDesktopCannotOpenIsNamedWithItsPlace) {
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    auto opener = [&](int status) {
        QFile f(bin.path() + QStringLiteral("/xdg-open"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write("#!/bin/sh\nexit " + QByteArray::number(status) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    QObject context;
    shell::DesktopOpener desktop;
    const QString file = bin.path() + QStringLiteral("/Text.pdf");
    for (const int status : {3, 0}) {
        opener(status);
        QStringList messages;
        desktop.open(file, &context, [&](const QString& m) { messages << m; });
        waitUntil([&] { return !messages.isEmpty(); }, status == 0 ? 1500 : 5000);
        if (status == 0) {
            EXPECT_TRUE(messages.isEmpty());
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(file));
            EXPECT_TRUE(messages[0].contains(QStringLiteral("gespeichert")));
        }
    }
    qputenv("PATH", path);
    EXPECT_TRUE(shell::openFailedMessage(QStringLiteral("https://x.example/a.htm")).contains(QStringLiteral("https://x.example/a.htm")));
}

// An opener that runs as long as its viewer does is no reason to wait at
// the end: the owner stops watching it at once, and it lives on.
TEST(Desktop, TheEndOfTheOpenerOwnerDoesNotWaitForARunningViewer) {
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    const QString mark = bin.path() + QStringLiteral("/viewer-ended");
    QFile f(bin.path() + QStringLiteral("/xdg-open"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\nsleep 2\ntouch '" + mark.toLocal8Bit() + "'\nexit 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    QObject context;
    QStringList messages;
    QElapsedTimer clock;
    {
        shell::DesktopOpener desktop;
        desktop.open(bin.path() + QStringLiteral("/Text.pdf"), &context, [&](const QString& m) { messages << m; });
        QThread::msleep(100);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    qputenv("PATH", path);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(mark); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
}

namespace {

// Runs act on the next modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* d = QApplication::activeModalWidget(); d && d->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

QStringList buttonTexts(QWidget* dialog) {
    QStringList texts;
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible()) texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

// The program's own dialogs, as its entry sets the application up: its
// questions answer Esc with no, and Qt's file dialog speaks German.
TEST(Desktop, TheProgramsOwnDialogsSpeakGermanAndEscNeverMeansYes) {
    const QString style = QApplication::style()->name();
    shell::setUpApplication(*QCoreApplication::instance());
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    shell::QtUi ui(nullptr);
    for (const bool yesFirst : {false, true}) {
        QStringList texts;
        QString preset;
        whenModal([&](QWidget* d) {
            texts = buttonTexts(d);
            if (auto* box = qobject_cast<QMessageBox*>(d); box && box->defaultButton()) preset = box->defaultButton()->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        const bool yes = yesFirst ? ui.askYesNoDefaultYes(QStringLiteral("Weiter?")) : ui.askYesNo(QStringLiteral("Weiter?"));
        EXPECT_FALSE(yes) << yesFirst;
        EXPECT_EQ(texts, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
        EXPECT_EQ(preset, yesFirst ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    }
    {
        QStringList texts;
        QString title;
        whenModal([&](QWidget* d) {
            texts = buttonTexts(d);
            title = d->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(d)) dialog->reject();
        });
        EXPECT_TRUE(ui.openFile(FileDialogRequest{QString(), {QStringLiteral("Text (*.txt)")}, QDir::tempPath(), QString()})
                        .isEmpty());
        EXPECT_TRUE(texts.contains(QStringLiteral("&Öffnen"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(title, QStringLiteral("Öffnen"));
    }
    QApplication::setStyle(style);
}

TEST(Desktop, CardFlowSwitchesAtItsThresholdAndFitsTheNarrowPage) {
    shell::CardFlow page(nullptr, QStringLiteral("ScrollBoxEinstellungen"), QStringLiteral("FlowLayoutEinstellungen"), 790, 755);
    for (int i = 0; i < 4; ++i) {
        auto* header = new QWidget;
        header->setFixedHeight(30);
        auto* section = new QWidget;
        section->setFixedHeight(200);
        page.addCard(header, 200, section);
    }
    page.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.show();
    const auto sizeTo = [&](int width) {
        page.resize(width, 400);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    sizeTo(791);
    EXPECT_TRUE(page.wide());
    EXPECT_EQ(page.flow()->width(), 755);
    sizeTo(790);
    EXPECT_FALSE(page.wide());
    EXPECT_EQ(page.flow()->width(), 555);
    // From wide to narrow: the cards stand in one column that fits the page,
    // so nothing is cut at the right edge.
    sizeTo(1060);
    page.hide();
    sizeTo(636);
    page.show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page.flow()->width(), 555);
    EXPECT_LE(page.widget()->width(), page.viewport()->width());
    const QRect flow = page.flow()->geometry();
    EXPECT_GE(flow.left(), 0);
    EXPECT_LE(flow.right(), page.viewport()->width() - 1);
}

TEST(Desktop, MainMenuTilesAndUpdateNotesWrapInsteadOfScrollingSideways) {
    ScriptedUi ui;
    shell::MainMenuPage page(nullptr, ui, {});
    shell::UpdateNotes notes;
    notes.programm = QStringLiteral("Version 2.0");
    notes.woerterbuch = QStringLiteral("Stand 2027-01");
    notes.handbuch = QStringLiteral("Stand 2027-02");
    page.showUpdateNotes(notes);
    page.show();
    const auto sizeTo = [&](int width) {
        page.resize(width, 500);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("ScrollBoxHauptmenue"));
    sizeTo(1000);
    EXPECT_EQ(ButtonTextUebertragen(page)->y(), ButtonWortSuchen(page)->y());
    EXPECT_EQ(ButtonWortSuchen(page)->x() - ButtonTextUebertragen(page)->geometry().right() - 1, 25);
    const auto note = [&](const char* name) { return LayoutHauptmenueFuss(page)->findChild<QWidget*>(QLatin1String(name)); };
    EXPECT_EQ(note("LayoutHauptmenueVersion")->y(), note("LayoutHauptmenueWbVersion")->y());
    EXPECT_EQ(note("LayoutHauptmenueVersion")->y(), note("LayoutHauptmenueOfflineHB")->y());
    // The side menu open beside the page leaves it 400 wide: the tiles stand one
    // above the other and nothing lies beyond the right edge.
    sizeTo(400);
    EXPECT_GT(ButtonWortSuchen(page)->y(), ButtonTextUebertragen(page)->y());
    EXPECT_EQ(ButtonWortSuchen(page)->x(), ButtonTextUebertragen(page)->x());
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_LE(LayoutHauptmenueFuss(page)->minimumSizeHint().width(), 400);
}
