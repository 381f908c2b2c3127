// The frame of the main window: the header, the side menu, the content
// area with its pages, the note panel and the progress displays over them;
// each page built with what it needs of the window.

#include "shell/MainWindow.h"

#include "common/Constants.h"
#include "shell/DictionariesPage.h"
#include "shell/ImprintPage.h"
#include "shell/LanguageFields.h"
#include "shell/MainMenuPage.h"
#include "shell/NotePanel.h"
#include "shell/ProgressOverlay.h"
#include "shell/QuestionHandOver.h"
#include "shell/RegionMirror.h"
#include "shell/SettingsPage.h"
#include "shell/SideMenu.h"
#include "shell/TransferPage.h"
#include "shell/WheelGuard.h"
#include "shell/WindowTheme.h"
#include "shell/WordSearchPage.h"
#include "wordsearch/RuleWriter.h"

#include <QEvent>
#include <QSizeGrip>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw::shell {

namespace {

// Makes a bare page without logic of its own. Its object name is how code and style sheets can
// address it, and as a child of content it is deleted along with it.
QWidget* emptyPage(QWidget* content, const char* name) {
    auto* w = new QWidget(content);
    w->setObjectName(QLatin1String(name));
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

} // namespace

// Builds the window in dependency order. The question hand-over and the language fields come
// before the pages, because buildPages dereferences both. The theme comes after the header, the
// side menu and the pages, because it takes references to them. The callbacks capture this and
// read the members when called, so they may name parts that do not exist yet, as long as nobody
// calls them during the build.
void MainWindow::buildWindow() {
    resize(1060, 628);
    setMinimumSize(650, 500);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("LayoutFenster"));
    setCentralWidget(m_frame);
    // From here a resize of m_frame leads to layoutFrame, which dereferences the header, side
    // menu, note panel, overlays and size grip. These must exist before the first resize event is
    // delivered.
    m_frame->installEventFilter(this);

    QuestionHandOverHost questions;
    questions.runner = [this] { return m_transfer.get(); };
    // A test may stand in for the word-search page of a question.
    questions.PanelWortSuchenZeigen = [this] {
        m_ctx.PanelWortSuchenZeigen ? m_ctx.PanelWortSuchenZeigen() : PanelWortSuchenZeigen();
    };
    questions.PanelTextUebertragenZeigen = [this] { PanelTextUebertragenZeigen(); };
    questions.menusEnabled = [this](bool enabled) {
        LayoutHeader->setMenuEnabled(enabled);
        MultiViewKlappmenue->setEnabled(enabled);
    };
    // m_theme is created further down, so this callback must not run before buildWindow has got
    // that far.
    questions.headerBlue = [this] { LayoutHeader->setColour(m_theme->headerBlue()); };
    // The return type has to be spelled out: a deduced one would be std::atomic<bool> by value,
    // which cannot be copied.
    questions.AbortRequested = [this]() -> std::atomic<bool>& { return AbortRequested(); };
    m_questions = new QuestionHandOver(this, m_ui, m_tasks, std::move(questions));
    m_languageFields =
        new LanguageFields(this, m_ui, m_settings, m_tasks, [this] { return m_store ? m_store->dataStore() : nullptr; });

    LayoutKontent = new QWidget(m_frame);
    LayoutKontent->setObjectName(QStringLiteral("LayoutKontent"));
    LayoutKontent->setAttribute(Qt::WA_StyledBackground);
    buildPages();
    // Takes both pages by reference, so it can only follow buildPages.
    m_regions = new RegionMirror(*m_settingsPage, *m_wordSearchPage, this);

    LayoutHeader = new WindowHeader(m_frame);
    buildSideMenu();
    m_overlays = new ProgressOverlays(m_frame, LayoutKontent);
    // Siblings in Qt stack in the order they are made. The content reaches into the bottom right
    // corner, so the grip is made after it and lies on top.
    SizeGripProgramm = new QSizeGrip(m_frame);
    SizeGripProgramm->setObjectName(QStringLiteral("SizeGripProgramm"));
    WindowThemeHost theme{[this] { return m_questions->HandOverMode(); }, [this] { return transferPreviewPath(); },
                          m_programFolder};
    m_theme = new WindowTheme(*this, m_ui, *LayoutHeader, *MultiViewKlappmenue, *m_transferPage, *m_wordSearchPage,
                              std::move(theme));

    connect(LayoutHeader, &WindowHeader::menuClicked, this, [this] { MultiViewKlappmenue->toggleMaster(); });
    connect(LayoutHeader, &WindowHeader::backClicked, this, [this] { ButtonBackAktion(); });
    connect(LayoutHeader, &WindowHeader::themeClicked, this, [this] { LayoutHellDunkel(); });
    // Cancelling only raises a flag, the same one the question hand-over and the word-search page
    // get by reference. The click itself ends no work here.
    connect(m_overlays, &ProgressOverlays::cancelClicked, this, [this] { m_ui.runOnMain([this] { AbortRequested() = true; }); });
    leaveWheelToScrollAreas(*this);
    // Gives the parts their first geometry; it stands last because it touches nearly everything
    // built above.
    layoutFrame();
}

// The pages in the content area, one shown at a time.
void MainWindow::buildPages() {
    auto* stack = new QVBoxLayout(LayoutKontent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Registers a page under its enum value and puts it into the shared box layout. Visible
    // widgets in such a layout divide the height between them while hidden ones take no room,
    // which is why a page fills the area only if the others are hidden.
    auto addPage = [&](Page p, QWidget* w, const QString& title) {
        w->setProperty(DefaultTitle, title);
        m_pages[int(p)] = w;
        stack->addWidget(w);
    };
    MainMenuPageHost menu;
    menu.PanelTextUebertragenZeigen = [this] { PanelTextUebertragenZeigen(); };
    menu.PanelWortSuchenZeigen = [this] { PanelWortSuchenZeigen(); };
    // The switch has an effect only while a store exists; m_store is tested at the click, not when
    // the page is built.
    menu.SwitchCacheWBsClick = [this](bool on) {
        guarded(m_ui, QStringLiteral("SwitchCacheWBsClick"), [&] {
            if (m_store) m_store->SwitchCacheWBsClick(on);
        });
    };
    menu.SwitchCacheStenogrammeClick = [this](bool on) {
        guarded(m_ui, QStringLiteral("SwitchCacheStenogrammeClick"), [&] {
            if (m_store) m_store->SwitchCacheStenogrammeClick(on);
        });
    };
    m_mainMenuPage = new MainMenuPage(LayoutKontent, m_ui, std::move(menu));
    addPage(Page::MainMenu, m_mainMenuPage, QStringLiteral("Quillwerk"));
    TransferPageHost transfer;
    transfer.startTransferTask = [this](std::function<void()> body) { m_tasks.startTransfer(std::move(body)); };
    transfer.transferRunning = [this] { return m_tasks.transferRunning(); };
    transfer.handOver = [this] { m_questions->transferHandOver(); };
    transfer.offlineManualPath = [this] { return manualFile(); };
    m_transferPage = new TransferPage(LayoutKontent, m_ui, m_transferSettings, m_programFolder, m_ctx.previewFactory,
                                      *m_languageFields, std::move(transfer));
    addPage(Page::Transfer, m_transferPage, QStringLiteral("Text übertragen"));
    // Must come before the next line, which passes on the m_wordSearchPage pointer set in there.
    // The call also needs m_languageFields and m_questions to be in place.
    buildWordSearchPage();
    addPage(Page::WordSearch, m_wordSearchPage, QStringLiteral("Wort suchen"));
    // These three callbacks are copied into the hosts of both the dictionaries page and the
    // settings page. They read the members at each call, so a path or store that changes later is
    // picked up.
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
    // This page and LayoutSizing bypass addPage and therefore get no entry in m_pages here;
    // LayoutSizing gets no title either.
    PanelEntwicklung = emptyPage(LayoutKontent, "PanelEntwicklung");
    PanelEntwicklung->setProperty(DefaultTitle, QStringLiteral("Entwicklung"));
    stack->addWidget(PanelEntwicklung);
    LayoutSizing = emptyPage(LayoutKontent, "LayoutSizing");
    stack->addWidget(LayoutSizing);
}

// The note panel is made first because the word-search page takes it by reference. Its parent is
// m_frame and not LayoutKontent, so it stays out of the page layout and can lie over the content.
void MainWindow::buildWordSearchPage() {
    // The note panel covers the content while the page saves an entry.
    NotePanelHost notes;
    notes.dataStore = [this] { return m_store ? m_store->dataStore() : nullptr; };
    notes.tasks = &m_tasks;
    // Points at the flags owned by the language fields, so typing a note shares its filter state
    // with them. The chosen callback is left empty here and can be set later through setChosen.
    notes.flags = &m_languageFields->flags();
    m_notePanel = new NotePanel(m_frame, m_ui, std::move(notes));
    // Without this the panel would appear together with its parent when the window is first shown.
    m_notePanel->hide();
    WordSearchPageHost host;
    host.store = [this] { return m_store.get(); };
    // Reads the transfer settings and the hand-over mode afresh at each call, so the preview
    // follows later changes; without a store there is nothing to set.
    host.previewModes = [this](bool kontrolle) {
        if (!m_store) return;
        const transfer::TransferSettings& t = transferSettings();
        m_store->previewModes(int(t.WordsWithoutOutlineMode), int(t.EllipsisStyle), kontrolle,
                              m_questions->HandOverMode());
    };
    host.regelKuerzel = [](const QString& wort) { return wordsearch::regelKuerzel(wort); };
    host.transferSprache1 = [this] { return m_transferPage->sprache1(); };
    host.transferSprache2 = [this] { return m_transferPage->sprache2(); };
    host.lightTheme = [this] { return m_theme->LightTheme(); };
    host.AbortRequested = [this]() -> std::atomic<bool>& { return AbortRequested(); };
    // The panel is activated first, because PanelKommentarZeigen gives its text field the focus,
    // which a hidden widget cannot hold.
    host.showNotePanel = [this] {
        EinPanelAktivieren(m_notePanel, QString(), false);
        m_notePanel->PanelKommentarZeigen();
    };
    // Undoes the covering by hand. m_currentPanel has to point to the word-search page again,
    // because the handler for the closing side menu checks it before showing the preview.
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
                                          *m_questions, std::move(host));
}

void MainWindow::buildSideMenu() {
    MultiViewKlappmenue = new SideMenu(m_frame);
    auto* m = MultiViewKlappmenue;
    // Adds one entry and ties its click to the action. The window is the context object, so the
    // connection ends with it.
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
        // An explicit hide and disable on the row itself outlasts the showing and enabling of the
        // whole menu, such as the setEnabled call in menusEnabled.
        b->hide();
        b->setEnabled(false);
    }
    connect(m, &SideMenu::reduceClicked, this, [this] { KlappeReduzieren(); });
    connect(m, &SideMenu::shown, this, [this] { layoutFrame(); });
    connect(m, &SideMenu::hidden, this, [this] { layoutFrame(); });
    // Second slot on the same signal: Qt runs slots in the order of connection, so the frame is
    // laid out before the previews go.
    connect(m, &SideMenu::shown, this, [this] {
        m_wordSearchPage->hidePreview();
        m_transferPage->hidePreview();
    });
    // The preview returns only if the word-search page is current; m_currentPanel may still be
    // null.
    connect(m, &SideMenu::hidden, this, [this] {
        if (m_currentPanel && m_currentPanel->objectName() == QLatin1String("PanelWortSuchen"))
            m_wordSearchPage->showPreview();
    });
}

// Computes the whole geometry from the present frame size and menu state, so repeated calls give
// the same result. An open menu takes DrawerWidth, a closed one CollapsedWidth in navigation pane
// mode and otherwise nothing; in that last case a frame 1060 wide leaves the content all 1060.
void MainWindow::layoutFrame() {
    const QRect r = m_frame->rect();
    const bool pane = MultiViewKlappmenue->mode() == SideMenu::Mode::NavigationPane;
    // An open menu pushes the content aside rather than cover part of it.
    const int left = MultiViewKlappmenue->masterShown() ? SideMenu::DrawerWidth : pane ? SideMenu::CollapsedWidth : 0;
    const int top = WindowHeader::Height;
    LayoutHeader->setGeometry(0, 0, r.width(), top);
    LayoutKontent->setGeometry(left, top, r.width() - left, r.height() - top);
    MultiViewKlappmenue->placeIn(top, r.height() - top);
    // Copies the rectangle just given to the content, so it must follow that line.
    m_notePanel->setGeometry(LayoutKontent->geometry());
    m_overlays->place();
    const QSize grip = SizeGripProgramm->sizeHint();
    // With a frame of 1060 by 600 and a grip of 16 by 16, the grip starts at 1044, 584.
    SizeGripProgramm->setGeometry(r.width() - grip.width(), r.height() - grip.height(), grip.width(), grip.height());
}

// Qt sends the resize event after the size has changed, so layoutFrame already reads the new
// rectangle. The event is passed on, not consumed.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_frame && e->type() == QEvent::Resize) layoutFrame();
    return QMainWindow::eventFilter(watched, e);
}

// The central frame may get its new size later than the window; the event filter then lays it out
// once more.
void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    layoutFrame();
}

// Child widgets pass Tab up to their window, so this one check covers them. Returning true reports
// the key as handled, and the focus stays where it is.
bool MainWindow::focusNextPrevChild(bool next) {
    // While an overlay is up the keyboard stays on it.
    if (m_overlays->holdsKeyboard()) return true;
    return QMainWindow::focusNextPrevChild(next);
}

} // namespace qw::shell
