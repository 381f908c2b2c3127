#include "shell/MainWindow.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/IniFile.h"
#include "preview/WordPreview.h"
#include "shell/DictionariesPage.h"
#include "shell/ImprintPage.h"
#include "shell/LanguageFields.h"
#include "shell/LayoutEdit.h"
#include "shell/MainMenuPage.h"
#include "shell/NotePanel.h"
#include "shell/ProgressOverlay.h"
#include "shell/QuestionHandOver.h"
#include "shell/RegionMirror.h"
#include "shell/SettingsPage.h"
#include "shell/SideMenu.h"
#include "shell/TransferPage.h"
#include "shell/UpdateCheck.h"
#include "shell/WindowStoreObserver.h"
#include "shell/WindowTheme.h"
#include "shell/WordSearchPage.h"
#include "store/DataStore.h"
#include "writers/epub/EpubBook.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSizeGrip>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

namespace qw::shell {

namespace {

const QString TransferPreviewFile = QStringLiteral("Stenografie_TextZuSVG.svg");

} // namespace

MainWindow::MainWindow(AppContext context, QWidget* parent)
    : QMainWindow(parent), m_ctx(std::move(context)), m_ui(this) {
    m_ui.setDialogs(m_ctx.dialogs);
    FormCreate();
}

MainWindow::~MainWindow() { FormDestroy(); }

transfer::TransferSettings& MainWindow::transferSettings() { return m_transferPage->settings(); }

std::atomic<bool>& MainWindow::AbortRequested() { return m_store ? m_store->AbortRequested() : m_ownAbort; }

// ------------------------------------------------------------------ start

void MainWindow::FormCreate() {
    // Everything that lives for the whole run exists before the first step
    // that can fail, so no later handler meets a missing object.
    setObjectName(QStringLiteral("FormQuillwerk"));
    setWindowTitle(QStringLiteral("Quillwerk"));
    m_programFolder = m_ctx.programFolder;
    if (!m_programFolder.isEmpty() && !m_programFolder.endsWith(QLatin1Char('/'))) m_programFolder += QLatin1Char('/');
    buildWindow();
    wireUiPort();
    m_currentPanel = nullptr;

    guarded(m_ui, QStringLiteral("FormCreate"), [&] {
        m_settingsFilePath = m_programFolder + SettingsFileName;
        // The settings file is read once, here; a missing or unreadable file gives the defaults.
        auto ini = IniFile::load(m_settingsFilePath);
        m_settings = readSettings(ini.ok() ? ini.value() : IniFile());
        // Without a manual of its own the bundled one is used: its version is its build date.
        if (m_settings.OfflineManualPath.trimmed().isEmpty() && QFileInfo::exists(manualFile()))
            m_settings.EinstHandbuchVersion = installedManualVersion(manualFile());
        m_settingsPage->setUpFromSettings();

        makeStore();
        m_tasks.setUp(m_ui, AbortRequested());
        makeTransfer();
        // The settings' region choice reaches the word search when there is a store to ask for regions.
        if (m_store && m_store->dataStore()) m_regions->followChoices();
        if (m_store) {
            m_store->DBsOeffnen();
            StoreAccess* store = m_store.get();
            m_tasks.start(TaskSlot::StartupLoad, [store] { store->ZeichenDefinitionenLaden(); },
                          [this] { startupLoadFinished(); });
            // The word preview reads the page's option controls at every drawing.
            if (preview::WordPreview* wp = m_store->wordPreview()) {
                WordSearchPage* page = m_wordSearchPage;
                wp->services().controls = [page] { return page->controls(); };
            }
        }
        writeEmptyPreview();

        m_transferPage->setUpAtStart();
        m_imprintPage->setProgramVersion(ProgramVersion + QStringLiteral(" (") + PlatformName + QStringLiteral(")"));
        startUpdateCheck();

        m_theme->setUpAtStart();
        MultiViewKlappmenue->setMode(SideMenu::Mode::Drawer);
        LayoutKontent->setContentsMargins(0, 0, 0, 0);
        m_mainMenuPage->dictionaryCacheSwitchOff();
        m_mainMenuPage->outlineCacheSwitchOff();

        EinPanelAktivieren(m_pages[int(Page::MainMenu)], QStringLiteral("Quillwerk"), false);
        if (m_settings.EinstLayoutHell == 0) LayoutHellDunkel();
    });
}

void MainWindow::startupLoadFinished() {
    guarded(m_ui, QStringLiteral("FormCreate"), [&] {
        // The handling of words without outline and the omission sign can be
        // chosen once the lists and the character definitions are there.
        m_transferPage->enableWordHandling();
        m_wordSearchPage->listenUebernehmen();
    });
}

void MainWindow::showStartPage() {
    if (m_settings.EinstSeitenmenue != 0) KlappeReduzieren();
    if (m_settings.EinstMaske >= 1 && m_settings.EinstMaske <= 5) showPage(Page(m_settings.EinstMaske));
}

void MainWindow::makeStore() {
    m_storeObserver = std::make_unique<WindowStoreObserver>(WindowStoreParts{
        *m_mainMenuPage, *m_transferPage, *m_wordSearchPage, *m_settingsPage, *m_imprintPage, *m_regions,
        [this] { return m_store ? m_store->wordPreview() : nullptr; }, [this] { return m_transfer.get(); },
        [this] { showStartPage(); },
        // Closing the main window ends the program.
        [this] { QTimer::singleShot(0, this, &QWidget::close); }});
    StoreFactory factory = m_ctx.storeFactory ? m_ctx.storeFactory : defaultStoreFactory();
    if (factory) m_store = factory(m_ui, m_settings, m_programFolder, *m_storeObserver);
    // The word preview centres its drawing in the page's preview area.
    if (preview::WordPreview* wp = m_store ? m_store->wordPreview() : nullptr)
        wp->services().previewAreaWidth = [this] { return RectangleStenogrammBreite(); };
}

bool MainWindow::connectionInUse() const {
    return m_tasks.connectionTasksRunning() || (m_store && m_store->tasksRunning()) || m_dictionariesPage->busy();
}

void MainWindow::startUpdateCheck() {
    UpdateState state;
    state.today = QDate::currentDate();
    state.interval = m_settings.EinstUpdateIntervall;
    state.zuletzt = m_settings.EinstUpdateZuletzt;
    state.hinweis = m_settings.EinstUpdateHinweis;
    state.programVersion = ProgramVersion;
    // Without a setting the bundled manual is compared when it is there; a set one is looked for as set.
    const QString manual = manualFile();
    state.offlineManualPath =
        !m_settings.OfflineManualPath.trimmed().isEmpty() || QFileInfo::exists(manual) ? manual : QString();
    TaskOwner* startup = &m_tasks.slot(TaskSlot::StartupLoad);
    StoreAccess* access = m_store.get();
    UpdateCheckHost host{
        m_ui, [this](const UpdateNotes& n) { m_mainMenuPage->showUpdateNotes(n); },
        [this](const QString& key, const QDate& d) {
            SettingsWriter(m_settingsFilePath, m_ui).IniDateiSchreiben_Datum(QStringLiteral("Update"), key, d);
        },
        [startup, access] {
            // The start-up load reads the installed version.
            startup->wait();
            store::DataStore* ds = access ? access->dataStore() : nullptr;
            return ds ? ds->InstalledMainDictionaryVersion() : QString();
        }};
    const QString url = m_ctx.updateStartUrl.isEmpty() ? updateStartUrl() : m_ctx.updateStartUrl;
    UpdateFetchOptions options;
    options.httpsOnly = m_ctx.updateHttpsOnly;
    // The close cancels the slot; a fetch waiting for a silent server ends then.
    const std::atomic<bool>* cancel = &m_tasks.slot(TaskSlot::UpdateCheck).cancelFlag();
    options.cancelled = [cancel] { return cancel->load(); };
    m_tasks.start(TaskSlot::UpdateCheck, [state, host, url, options] { UpdatePruefung(state, host, url, options); });
}

void MainWindow::makeTransfer() {
    TransferRunnerFactory factory = m_ctx.transferFactory ? m_ctx.transferFactory : defaultTransferFactory();
    if (!factory) return;
    m_transfer = factory(TransferRunnerParts{m_ui, m_transferSettings, *m_transferPage, m_store.get(),
                                             AbortRequested(), m_programFolder});
    m_transferPage->setRunner(m_transfer.get());
    if (auto* own = m_transfer->ownSettings()) m_transferPage->setSettings(*own);
}

void MainWindow::writeEmptyPreview() {
    m_leereVorschauListe = QStringList{QString()};
    if (!m_store) return;
    auto prolog = m_store->LeereVorschauProlog();
    // A failed query or write is reported; the start goes on to the main
    // menu.
    if (!prolog) showMethodError(m_ui, QStringLiteral("FormCreate"), prolog.error());
    else m_leereVorschauListe = QStringList{prolog.value()};
    if (const Status saved = LeereVorschauSchreiben(); !saved)
        showMethodError(m_ui, QStringLiteral("FormCreate"), saved.error());
}

Status MainWindow::LeereVorschauSchreiben() {
    return files::saveUtf8Bom(transferPreviewPath(),
                              files::linesWithCrLf(m_leereVorschauListe));
}

QString MainWindow::transferPreviewPath() const { return m_programFolder + TransferPreviewFile; }

QString MainWindow::manualFile() const { return transfer::handbuchDatei(m_settings.OfflineManualPath, m_programFolder); }

void MainWindow::wireUiPort() {
    m_ui.onProgressBar = [this](bool v) { SetProgressBar(v); };
    m_ui.onProgressRange = [this](int max) { m_overlays->setBarRange(max); };
    m_ui.onProgressValue = [this](int v) { m_overlays->setBarValue(v); };
    m_ui.onProgressPanel = [this](bool v) { SetProgressPanel(v); };
    m_ui.onProgressPanelState = [this](const ProgressPanelState& s) { m_overlays->showPanelState(s); };
    m_ui.onShowPage = [this](Page p) { showPage(p); };
}

// --------------------------------------------------------------- shutdown

// Ends the background work in order: the transfer, then the window's
// tasks, then the store's own. Each is asked to cancel and waited for
// until the common deadline; calls they make on the main thread meanwhile
// return at once, as the port is shutting down. Gives what did not end in
// time, empty when everything did.
QString MainWindow::endTasks(int ms) {
    const QDeadlineTimer deadline(ms);
    if (const QString stuck = m_tasks.endAll(deadline); !stuck.isEmpty()) return stuck;
    if (m_store) {
        m_store->beginShutdown();
        if (!m_store->waitForTasks(int(std::max<qint64>(0, deadline.remainingTime()))))
            return QStringLiteral("eine Aufgabe der Datenbank");
    }
    return {};
}

void MainWindow::FormDestroy() {
    hide();
    m_ui.beginShutdown();
    if (m_transferPage) m_transferPage->stopPoll();
    const QString stuck = endTasks(m_ctx.shutdownWaitMs);
    // The book folders go on either way out; a link in their place is left alone.
    if (!m_programFolder.isEmpty()) {
        const QString refused = writers::removeBookFolders(m_programFolder);
        if (!refused.isEmpty()) std::fprintf(stderr, "Quillwerk: %s\n", refused.toLocal8Bit().constData());
    }
    if (!stuck.isEmpty()) {
        // A task that does not end would use the window, the store or the
        // connection after they are gone. Every setting is saved when it
        // changes, the output files are replaced whole and the databases
        // roll back an unfinished write when next opened, so the process
        // ends here rather than free them under it.
        std::fprintf(stderr, "Quillwerk: %s ist nach %d ms nicht beendet; das Programm endet sofort.\n",
                     stuck.toLocal8Bit().constData(), m_ctx.shutdownWaitMs);
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // The fixed pause of the destruction before anything is released.
    QThread::msleep(100);

    if (m_transferPage) {
        // The page's settings may be the run's own.
        m_transferPage->setRunner(nullptr);
        m_transferPage->setSettings(m_transferSettings);
    }
    m_transfer.reset();
    // The slots' cancel flag is the store's.
    m_tasks.shareCancelFlag(m_ownAbort);
    m_store.reset();
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    // Esc reaches the word-search page also when none of its fields has the focus.
    if (e->key() == Qt::Key_Escape && m_currentPanel == m_wordSearchPage && m_wordSearchPage->isEnabled() &&
        m_overlays->dimmingLayer()->isHidden()) {
        m_wordSearchPage->ButtonWortSuchenAbbruchClick();
        e->accept();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// ---------------------------------------------------------------- switching

QWidget* MainWindow::page(Page p) const { return m_pages[int(p)]; }

QList<QWidget*> MainWindow::pageList() const {
    return {m_pages[0], m_pages[1], m_pages[2], m_pages[3], m_pages[4], PanelEntwicklung,
            m_pages[5], LayoutSizing, m_overlays->dimmingLayer(), m_notePanel, m_overlays->panel()};
}

void MainWindow::AllePaneleDeaktivieren() {
    const auto list = pageList();
    for (auto* w : list) w->setEnabled(false);
    for (auto* w : list) w->hide();
}

void MainWindow::EinPanelAktivieren(QWidget* target, const QString& title, bool back) {
    guarded(m_ui, QStringLiteral("EinPanelAktivieren"), [&] {
        AllePaneleDeaktivieren();
        m_notePanel->lower();
        m_notePanel->hide();
        m_overlays->undim();
        m_currentPanel = target;
        SizingBoxenVerbergen(target);

        // A failed write of the empty preview is reported, and the page is
        // still shown.
        const Status previewWritten = target != m_transferPage ? LeereVorschauSchreiben() : success();
        m_wordSearchPage->hidePreview();
        m_transferPage->hidePreview();

        target->setEnabled(true);
        target->show();
        target->raise();
        if (target == m_notePanel) {
            m_pages[int(Page::WordSearch)]->setEnabled(true);
            m_pages[int(Page::WordSearch)]->show();
            m_overlays->dim();
            m_notePanel->raise();
        }

        if (!title.isEmpty()) {
            LayoutHeader->setTitle(title);
        } else {
            const QVariant t = target->property(DefaultTitle);
            if (t.isValid()) LayoutHeader->setTitle(t.toString());
            m_mainMenuPage->hideUpToDateNote();
        }
        const bool mainMenu = target == m_pages[int(Page::MainMenu)];
        ButtonKlappeBeenden->setVisible(mainMenu);
        ButtonKlappeHauptmenue->setVisible(!mainMenu);
        LayoutHeader->showBack(back);
        MultiViewKlappmenue->HideMaster();
        m_overlays->hideBar();
        SizeGripProgramm->raise();
        if (!previewWritten) throw Failure(previewWritten.error());
    });
}

void MainWindow::PanelHauptmenueZeigen() { EinPanelAktivieren(m_pages[int(Page::MainMenu)], QString(), false); }

void MainWindow::PanelTextUebertragenZeigen() {
    // A run shows its preview here while later writers go on: its progress
    // overlay stays up, with the keys, until the run ends.
    const bool progressUp = m_overlays->panelUp();
    EinPanelAktivieren(m_transferPage, QString(), false);
    guarded(m_ui, QStringLiteral("PanelTextUebertragenZeigen"), [&] {
        m_theme->WebBrowserSurce_HellDunkel();
        if (progressUp) m_overlays->keepPanelUp();
        m_transferPage->zeigen(!progressUp);
    });
}

void MainWindow::PanelWortSuchenZeigen() {
    guarded(m_ui, QStringLiteral("PanelWortSuchenZeigen"), [&] {
        EinPanelAktivieren(m_wordSearchPage, QString(), false);
        m_theme->WebBrowserSurce_HellDunkel();
        if (m_questions->HandOverMode()) {
            // The header by the question's kind.
            const transfer::FrageAnzeige f = m_questions->frageAnzeige();
            LayoutHeader->setColour(m_theme->LightTheme() ? f.farbeHell : f.farbeDunkel);
            LayoutHeader->setTitle(f.titel);
        }
        m_wordSearchPage->zeigen();
    });
}

void MainWindow::PanelWoerterbuchZeigen() {
    m_dictionariesPage->refreshStatistics();
    EinPanelAktivieren(m_pages[int(Page::Dictionaries)], QString(), false);
}
void MainWindow::PanelEinstellungenZeigen() { EinPanelAktivieren(m_pages[int(Page::Settings)], QString(), false); }
void MainWindow::PanelImpressumZeigen() { EinPanelAktivieren(m_pages[int(Page::Imprint)], QString(), false); }
void MainWindow::PanelEntwicklungZeigen() { EinPanelAktivieren(PanelEntwicklung, QString(), false); }

void MainWindow::ButtonBackAktion() {
    if (LayoutSizing->isVisible() && m_currentPanel)
        EinPanelAktivieren(m_currentPanel, QString(), false);
    else
        PanelHauptmenueZeigen();
}

void MainWindow::showPage(Page p) {
    switch (p) {
    case Page::MainMenu: return PanelHauptmenueZeigen();
    case Page::Transfer: return PanelTextUebertragenZeigen();
    case Page::WordSearch: return PanelWortSuchenZeigen();
    case Page::Dictionaries: return PanelWoerterbuchZeigen();
    case Page::Settings: return PanelEinstellungenZeigen();
    case Page::Imprint: return PanelImpressumZeigen();
    }
}

void MainWindow::KlappeReduzieren() {
    guarded(m_ui, QStringLiteral("KlappeReduzieren"), [&] {
        if (MultiViewKlappmenue->mode() == SideMenu::Mode::NavigationPane) {
            MultiViewKlappmenue->setMode(SideMenu::Mode::Drawer);
            layoutFrame();
            return;
        }
        MultiViewKlappmenue->setMode(SideMenu::Mode::NavigationPane);
        layoutFrame();
        if (!m_currentPanel) return;
        if (m_currentPanel->objectName() == QLatin1String("PanelWortSuchen")) m_wordSearchPage->showPreview();
        if (m_currentPanel == m_transferPage) m_transferPage->showPreviewIfWanted();
    });
}

float MainWindow::RectangleStenogrammBreite() const { return m_wordSearchPage->RectangleStenogrammBreite(); }

// --------------------------------------------------------- overlays, theme

void MainWindow::SetProgressBar(bool Sichtbar) {
    guarded(m_ui, QStringLiteral("SetProgressBar"), [&] { m_overlays->SetProgressBar(Sichtbar); });
}

void MainWindow::SetProgressPanel(bool Sichtbar) {
    guarded(m_ui, QStringLiteral("SetProgressPanel"), [&] { m_overlays->SetProgressPanel(Sichtbar); });
}

void MainWindow::LayoutHellDunkel() {
    guarded(m_ui, QStringLiteral("LayoutHellDunkel"), [&] {
        m_theme->LayoutHellDunkel();
        if (m_currentPanel == m_transferPage)
            m_transferPage->focusText();
        else if (m_currentPanel == m_wordSearchPage)
            m_wordSearchPage->focusSearchField();
    });
}

bool MainWindow::LightTheme() const { return m_theme->LightTheme(); }

} // namespace qw::shell
