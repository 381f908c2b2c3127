#include "shell/MainWindow.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/IniFile.h"
#include "shell/DictionariesPage.h"
#include "shell/Icons.h"
#include "shell/LanguageFields.h"
#include "shell/LayoutEdit.h"
#include "shell/Links.h"
#include "shell/PreviewView.h"
#include "shell/ProgressOverlay.h"
#include "shell/RegionMirror.h"
#include "shell/SettingsPage.h"
#include "shell/ShellStyle.h"
#include "shell/SideMenu.h"
#include "shell/Theme.h"
#include "shell/TransferPage.h"
#include "shell/UpdateCheck.h"
#include "shell/WheelGuard.h"
#include "shell/WindowStoreObserver.h"
#include "shell/ImprintPage.h"
#include "shell/MainMenuPage.h"
#include "shell/NotePanel.h"
#include "shell/WordSearchPage.h"
#include "preview/WordPreview.h"
#include "wordsearch/RuleWriter.h"
#include "store/DataStore.h"
#include "transfer/TextFiles.h"
#include "writers/epub/EpubBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace qw::shell {

namespace {

constexpr int HeaderHeight = 56;
const char* const DefaultTitle = "qwDefaultTitle";
const QString TransferPreviewFile = QStringLiteral("Stenografie_TextZuSVG.svg");

template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A question's status colour in the variant of a theme; 0 for a colour
// that is none of them.
uint statusTwin(uint colour, bool light) {
    static constexpr std::pair<uint, uint> twins[] = {
        {0xFFD9534F, 0xFFB44442}, {0xFFF0AD4E, 0xFFBE893E}, {0xFF5CB85C, 0xFF468C46}};
    for (const auto& [hell, dunkel] : twins)
        if (colour == hell || colour == dunkel) return light ? hell : dunkel;
    return 0;
}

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

        m_lightTheme = true;
        applyTheme(*this, true);
        RectangleHeaderHintergrund->setFillColor(HeaderBlueLight);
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

void MainWindow::makeStore() {
    m_storeObserver = std::make_unique<WindowStoreObserver>(*this);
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

// ----------------------------------------------------------------- window

void MainWindow::buildWindow() {
    resize(1060, 628);
    setMinimumSize(650, 500);
    m_frame = named(new QWidget(this), QStringLiteral("LayoutFenster"));
    setCentralWidget(m_frame);
    m_frame->installEventFilter(this);

    LayoutKontent = named(new QWidget(m_frame), QStringLiteral("LayoutKontent"));
    LayoutKontent->setAttribute(Qt::WA_StyledBackground);
    auto* stack = new QVBoxLayout(LayoutKontent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto addPage = [&](Page p, QWidget* w, const QString& title) {
        w->setProperty(DefaultTitle, title);
        m_pages[int(p)] = w;
        stack->addWidget(w);
    };
    addPage(Page::MainMenu, buildMainMenuPage(), QStringLiteral("Quillwerk"));
    m_languageFields = new LanguageFields(this, m_ui, m_settings, m_tasks,
                                          [this] { return m_store ? m_store->dataStore() : nullptr; });
    TransferPageHost host;
    host.startTransferTask = [this](std::function<void()> body) { m_tasks.startTransfer(std::move(body)); };
    host.transferRunning = [this] { return m_tasks.transferRunning(); };
    host.handOver = [this] { transferHandOver(); };
    host.offlineManualPath = [this] { return manualFile(); };
    m_transferPage = new TransferPage(LayoutKontent, m_ui, m_transferSettings, m_programFolder, m_ctx.previewFactory,
                                      *m_languageFields, std::move(host));
    addPage(Page::Transfer, m_transferPage, QStringLiteral("Text übertragen"));
    addPage(Page::WordSearch, buildWordSearchPage(), QStringLiteral("Wort suchen"));
    auto dataStore = [this] { return m_store ? m_store->dataStore() : nullptr; };
    auto settingsPath = [this] { return m_settingsFilePath; };
    auto folder = [this] { return m_programFolder; };
    m_dictionariesPage =
        new DictionariesPage(LayoutKontent, m_ui, m_settings, DictionariesPageHost{settingsPath, folder, dataStore});
    addPage(Page::Dictionaries, m_dictionariesPage, QStringLiteral("Wörterbücher"));
    m_settingsPage = new SettingsPage(LayoutKontent, m_ui, m_settings,
                                      SettingsPageHost{settingsPath, folder, dataStore, [this] { return connectionInUse(); }});
    addPage(Page::Settings, m_settingsPage, QStringLiteral("Einstellungen"));
    m_imprintPage = new ImprintPage(LayoutKontent, m_ui, [this] { return manualFile(); });
    addPage(Page::Imprint, m_imprintPage, QStringLiteral("Über"));
    m_regions = new RegionMirror(*m_settingsPage, *m_wordSearchPage, this);
    PanelEntwicklung = emptyPage("PanelEntwicklung");
    PanelEntwicklung->setProperty(DefaultTitle, QStringLiteral("Entwicklung"));
    stack->addWidget(PanelEntwicklung);
    LayoutSizing = emptyPage("LayoutSizing");
    stack->addWidget(LayoutSizing);
    tagMainMenu(m_pages[int(Page::MainMenu)]);
    markTwinPictures(*this);


    LayoutHeader = named(new QWidget(m_frame), QStringLiteral("LayoutHeader"));
    RectangleHeaderHintergrund = named(new ColorRect(LayoutHeader, HeaderBlueLight),
                                       QStringLiteral("RectangleHeaderHintergrund"));
    auto* header = new QHBoxLayout(RectangleHeaderHintergrund);
    header->setContentsMargins(4, 4, 8, 4);
    auto headerButton = [&](const QString& name, IconId icon, int size, const QString& hint) {
        auto* b = named(new QToolButton(RectangleHeaderHintergrund), name);
        b->setIcon(shellIcon(icon, Qt::white));
        b->setIconSize(QSize(28, 28));
        b->setFixedSize(size, size);
        b->setAutoRaise(true);
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        b->setProperty("kopfKnopf", true);
        return b;
    };
    ButtonHauptmenue = headerButton(QStringLiteral("ButtonHauptmenue"), IconId::Menu, 48, QStringLiteral("Menü"));
    ButtonBack = headerButton(QStringLiteral("ButtonBack"), IconId::Back, 46, QStringLiteral("Zurück"));
    ButtonBack->hide();
    LabelTitelzeile = plainLabel(QStringLiteral("Quillwerk"), RectangleHeaderHintergrund, QStringLiteral("LabelTitelzeile"));
    LabelTitelzeile->setAlignment(Qt::AlignCenter);
    QFont tf = LabelTitelzeile->font();
    tf.setPixelSize(22);
    LabelTitelzeile->setFont(tf);
    LabelTitelzeile->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    ButtonSylesAuswahl = headerButton(QStringLiteral("ButtonSylesAuswahl"), IconId::Theme, 48,
                                      QStringLiteral("Layout zwischen hell/dunkel wechseln"));
    header->addWidget(ButtonHauptmenue);
    header->addWidget(ButtonBack);
    header->addWidget(LabelTitelzeile, 1);
    header->addWidget(ButtonSylesAuswahl);

    buildSideMenu();

    m_overlays = new ProgressOverlays(m_frame, LayoutKontent);
    SizeGripProgramm = named(new QSizeGrip(m_frame), QStringLiteral("SizeGripProgramm"));

    connect(ButtonHauptmenue, &QToolButton::clicked, this, [this] { MultiViewKlappmenue->toggleMaster(); });
    connect(ButtonBack, &QToolButton::clicked, this, [this] { ButtonBackAktion(); });
    connect(ButtonSylesAuswahl, &QToolButton::clicked, this, [this] { LayoutHellDunkel(); });
    connect(m_overlays, &ProgressOverlays::cancelClicked, this, [this] { m_ui.runOnMain([this] { AbortRequested() = true; }); });
    leaveWheelToScrollAreas(*this);
    layoutFrame();
}

void MainWindow::buildSideMenu() {
    MultiViewKlappmenue = new SideMenu(m_frame);
    auto* m = MultiViewKlappmenue;
    auto row = [&](const char* name, IconId icon, const QString& text, const QString& hint, auto action,
                   int spaceAbove = 0) {
        auto* b = m->addRow(QLatin1String(name), icon, text, hint, spaceAbove);
        connect(b, &QToolButton::clicked, this, action);
        return b;
    };
    row("ButtonKlappeTextUebertragen", IconId::Text, QStringLiteral("Text übertragen"), {},
        [this] { PanelTextUebertragenZeigen(); });
    row("ButtonKlappeWortSuchen", IconId::Search, QStringLiteral("Wort suchen"), {}, [this] { PanelWortSuchenZeigen(); });
    auto* layout = row("ButtonKlappeLayout", IconId::Settings, QStringLiteral("Layout"),
                       QStringLiteral("Layout bearbeiten"), [] {});
    row("ButtonKlappeWoerterbuch", IconId::Books, QStringLiteral("Wörterbücher"), {},
        [this] { PanelWoerterbuchZeigen(); }, 20);
    row("ButtonKlappeEinstellungen", IconId::Settings, QStringLiteral("Einstellungen"), {},
        [this] { PanelEinstellungenZeigen(); });
    auto* dev = row("ButtonKlappeEntwicklung", IconId::Settings, QStringLiteral("Entwicklung"), {},
                    [this] { PanelEntwicklungZeigen(); });
    row("ButtonKlappeImpressum", IconId::Info, QStringLiteral("Über"), QStringLiteral("Über Quillwerk"),
        [this] { PanelImpressumZeigen(); });
    ButtonKlappeHauptmenue = row("ButtonKlappeHauptmenue", IconId::Home, QStringLiteral("Hauptmenü"), {},
                                 [this] { PanelHauptmenueZeigen(); });
    ButtonKlappeBeenden = row("ButtonKlappeBeenden", IconId::Exit, QStringLiteral("Beenden"), {}, [this] { close(); });
    // The layout editor and the developer page have no entry.
    for (auto* b : {layout, dev}) {
        b->hide();
        b->setEnabled(false);
    }
    connect(m, &SideMenu::reduceClicked, this, [this] { KlappeReduzieren(); });
    connect(m, &SideMenu::shown, this, [this] { layoutFrame(); });
    connect(m, &SideMenu::hidden, this, [this] { layoutFrame(); });
    connect(m, &SideMenu::shown, this, [this] {
        m_wordSearchPage->hidePreview();
        m_transferPage->hidePreview();
    });
    connect(m, &SideMenu::hidden, this, [this] {
        if (m_currentPanel && m_currentPanel->objectName() == QLatin1String("PanelWortSuchen"))
            m_wordSearchPage->showPreview();
    });
}

QWidget* MainWindow::emptyPage(const char* name) {
    auto* w = named(new QWidget(LayoutKontent), QLatin1String(name));
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

QWidget* MainWindow::buildMainMenuPage() {
    MainMenuPageHost host;
    host.PanelTextUebertragenZeigen = [this] { PanelTextUebertragenZeigen(); };
    host.PanelWortSuchenZeigen = [this] { PanelWortSuchenZeigen(); };
    host.SwitchCacheWBsClick = [this](bool on) {
        guarded(m_ui, QStringLiteral("SwitchCacheWBsClick"), [&] {
            if (!m_store) return;
            m_store->SwitchCacheWBsClick(on);
        });
    };
    host.SwitchCacheStenogrammeClick = [this](bool on) {
        guarded(m_ui, QStringLiteral("SwitchCacheStenogrammeClick"), [&] {
            if (!m_store) return;
            m_store->SwitchCacheStenogrammeClick(on);
        });
    };
    m_mainMenuPage = new MainMenuPage(LayoutKontent, m_ui, std::move(host));
    return m_mainMenuPage;
}

QWidget* MainWindow::buildWordSearchPage() {
    // The note panel covers the content when the page saves an entry.
    NotePanelHost notes;
    notes.dataStore = [this] { return m_store ? m_store->dataStore() : nullptr; };
    notes.tasks = &m_tasks;
    notes.flags = &m_languageFields->flags();
    m_notePanel = new NotePanel(m_frame, m_ui, std::move(notes));
    m_notePanel->hide();
    WordSearchPageHost host;
    host.dataStore = [this] { return m_store ? m_store->dataStore() : nullptr; };
    host.wordPreview = [this] { return m_store ? m_store->wordPreview() : nullptr; };
    host.previewModes = [this](bool kontrolle) {
        if (!m_store) return;
        const transfer::TransferSettings& t = transferSettings();
        m_store->previewModes(int(t.WordsWithoutOutlineMode), int(t.EllipsisStyle), kontrolle,
                              m_transfer && m_transfer->HandOverMode());
    };
    host.KuerzelFehler = [this] { return m_store && m_store->KuerzelFehler(); };
    host.kuerzelZeichenbar = [this](const QString& code) { return m_store && m_store->kuerzelZeichenbar(code); };
    host.handOverMode = [this] { return m_transfer && m_transfer->HandOverMode(); };
    host.frageAnzeige = [this] { return m_transfer ? m_transfer->frageAnzeige() : transfer::FrageAnzeige{}; };
    host.transferSprache1 = [this] { return m_transferPage->sprache1(); };
    host.transferSprache2 = [this] { return m_transferPage->sprache2(); };
    host.ButtonAuswahlKurztextClick = [this](const QString& k, bool merken) { ButtonAuswahlKurztextClick(k, merken); };
    host.MaskeWortSuchen_FremdaufrufBeenden = [this](bool weiter) { MaskeWortSuchen_FremdaufrufBeenden(weiter); };
    host.lightTheme = [this] { return m_lightTheme; };
    host.AbortRequested = [this]() -> std::atomic<bool>& { return AbortRequested(); };
    host.regelKuerzel = [](const QString& wort) { return wordsearch::regelKuerzel(wort); };
    host.showNotePanel = [this] {
        EinPanelAktivieren(m_notePanel, QString(), false);
        m_notePanel->PanelKommentarZeigen();
    };
    host.hideNotePanel = [this] {
        m_notePanel->lower();
        m_notePanel->hide();
        m_overlays->undim();
        m_currentPanel = m_wordSearchPage;
        m_wordSearchPage->showPreview();
    };
    host.manualFile = [this] { return manualFile(); };
    m_wordSearchPage = new WordSearchPage(LayoutKontent, m_ui, m_settings, m_programFolder + SettingsFileName,
                                          m_ctx.previewFactory, m_tasks, *m_languageFields, *m_notePanel,
                                          std::move(host));
    return m_wordSearchPage;
}

void MainWindow::layoutFrame() {
    const QRect r = m_frame->rect();
    const bool pane = MultiViewKlappmenue->mode() == SideMenu::Mode::NavigationPane;
    // An open menu pushes the content aside rather than cover part of it.
    const int left = MultiViewKlappmenue->masterShown() ? SideMenu::DrawerWidth : pane ? SideMenu::CollapsedWidth : 0;
    LayoutHeader->setGeometry(0, 0, r.width(), HeaderHeight);
    RectangleHeaderHintergrund->setGeometry(LayoutHeader->rect());
    LayoutKontent->setGeometry(left, HeaderHeight, r.width() - left, r.height() - HeaderHeight);
    MultiViewKlappmenue->placeIn(HeaderHeight, r.height() - HeaderHeight);
    m_notePanel->setGeometry(LayoutKontent->geometry());
    m_overlays->place();
    const QSize grip = SizeGripProgramm->sizeHint();
    SizeGripProgramm->setGeometry(r.width() - grip.width(), r.height() - grip.height(), grip.width(), grip.height());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_frame && e->type() == QEvent::Resize) layoutFrame();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutFrame();
}

bool MainWindow::focusNextPrevChild(bool next) {
    // While an overlay is up the keyboard stays on it.
    if (m_overlays->holdsKeyboard()) return true;
    return QMainWindow::focusNextPrevChild(next);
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
            LabelTitelzeile->setText(title);
        } else {
            const QVariant t = target->property(DefaultTitle);
            if (t.isValid()) LabelTitelzeile->setText(t.toString());
            m_mainMenuPage->hideUpToDateNote();
        }
        const bool mainMenu = target == m_pages[int(Page::MainMenu)];
        ButtonKlappeBeenden->setVisible(mainMenu);
        ButtonKlappeHauptmenue->setVisible(!mainMenu);
        ButtonBack->setVisible(back);
        ButtonBack->update();
        ButtonHauptmenue->setVisible(!back);
        MultiViewKlappmenue->HideMaster();
        m_overlays->hideBar();
        SizeGripProgramm->raise();
        if (!previewWritten) throw Failure(previewWritten.error());
    });
}

void MainWindow::WebBrowserSurce_HellDunkel() {
    m_transferPage->showPreviewFile(QUrl::fromLocalFile(transferPreviewPath()));
    const QString word = m_programFolder + (m_lightTheme ? preview::PreviewFileName : preview::PreviewFileNameDark);
    if (QFileInfo::exists(word)) m_wordSearchPage->showPreviewFile(QUrl::fromLocalFile(word));
}

void MainWindow::PanelHauptmenueZeigen() { EinPanelAktivieren(m_pages[int(Page::MainMenu)], QString(), false); }

void MainWindow::PanelTextUebertragenZeigen() {
    // A run shows its preview here while later writers go on: its progress
    // overlay stays up, with the keys, until the run ends.
    const bool progressUp = m_overlays->panelUp();
    EinPanelAktivieren(m_transferPage, QString(), false);
    guarded(m_ui, QStringLiteral("PanelTextUebertragenZeigen"), [&] {
        WebBrowserSurce_HellDunkel();
        if (progressUp) m_overlays->keepPanelUp();
        m_transferPage->zeigen(!progressUp);
    });
}

void MainWindow::PanelWortSuchenZeigen() {
    guarded(m_ui, QStringLiteral("PanelWortSuchenZeigen"), [&] {
        EinPanelAktivieren(m_wordSearchPage, QString(), false);
        WebBrowserSurce_HellDunkel();
        if (m_transfer && m_transfer->HandOverMode()) {
            // The header by the question's kind.
            const transfer::FrageAnzeige f = m_transfer->frageAnzeige();
            RectangleHeaderHintergrund->setFillColor(m_lightTheme ? f.farbeHell : f.farbeDunkel);
            LabelTitelzeile->setText(f.titel);
        }
        m_wordSearchPage->zeigen();
    });
}

void MainWindow::ButtonWortSuchenAbbruchClick() { m_wordSearchPage->ButtonWortSuchenAbbruchClick(); }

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

void MainWindow::ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken) {
    guarded(m_ui, QStringLiteral("ButtonAuswahlKurztextClick"), [&] {
        if (!m_transfer || m_tasks.transferRunning() || !m_transfer->HandOverMode()) return;
        m_transfer->antwortSpeichern(kuerzel, auswahlMerken);
        MaskeWortSuchen_FremdaufrufBeenden(true);
    });
}

void MainWindow::MaskeWortSuchen_FremdaufrufBeenden(bool weiter) {
    guarded(m_ui, QStringLiteral("MWS_FremdaufrufBeenden"), [&] {
        if (!m_transfer || m_tasks.transferRunning()) return;
        m_transfer->fremdaufrufBeenden();
        RectangleHeaderHintergrund->setFillColor(m_lightTheme ? HeaderBlueLight : HeaderBlueDark);
        ButtonHauptmenue->setEnabled(true);
        MultiViewKlappmenue->setEnabled(true);
        PanelTextUebertragenZeigen();
        if (!weiter) return;
        AbortRequested() = false;
        TransferRunner* runner = m_transfer.get();
        m_tasks.startTransfer([runner] { runner->TextUebertragen(); });
    });
}

void MainWindow::transferHandOver() {
    ButtonHauptmenue->setEnabled(false);
    MultiViewKlappmenue->setEnabled(false);
    if (m_ctx.PanelWortSuchenZeigen)
        m_ctx.PanelWortSuchenZeigen();
    else
        PanelWortSuchenZeigen();
}

// ---------------------------------------------------------------- overlays

void MainWindow::SetProgressBar(bool Sichtbar) {
    guarded(m_ui, QStringLiteral("SetProgressBar"), [&] { m_overlays->SetProgressBar(Sichtbar); });
}

void MainWindow::SetProgressPanel(bool Sichtbar) {
    guarded(m_ui, QStringLiteral("SetProgressPanel"), [&] { m_overlays->SetProgressPanel(Sichtbar); });
}

void MainWindow::LayoutHellDunkel() {
    guarded(m_ui, QStringLiteral("LayoutHellDunkel"), [&] {
        if (m_lightTheme)
            LayoutHellDunkelUmschalten(false, HeaderBlueDark);
        else
            LayoutHellDunkelUmschalten(true, HeaderBlueLight);
        if (m_currentPanel == m_transferPage)
            m_transferPage->focusText();
        else if (m_currentPanel == m_pages[int(Page::WordSearch)])
            m_wordSearchPage->focusSearchField();
    });
}

void MainWindow::LayoutHellDunkelUmschalten(bool light, uint headerColour) {
    guarded(m_ui, QStringLiteral("LayoutHellDunkelUmschalten"), [&] {
        // During a question the header keeps its meaning, in the theme's twin colour.
        const bool question = m_transfer && m_transfer->HandOverMode();
        uint fill = headerColour;
        if (question) {
            fill = statusTwin(RectangleHeaderHintergrund->fillColor(), light);
            if (fill == 0) fill = m_wordSearchPage->frageFarbe(light);
            if (fill == 0) fill = headerColour;
        }
        RectangleHeaderHintergrund->setFillColor(fill);
        applyTheme(*this, light);
        m_lightTheme = light;
        WebBrowserSurce_HellDunkel();
        applyThemePictures(*this, light);
        MultiViewKlappmenue->setIconColour(monochromeColour(light));
        // The word preview's page of the theme is loading now: a reload here
        // would reload the page it replaces.
    });
}

} // namespace qw::shell
