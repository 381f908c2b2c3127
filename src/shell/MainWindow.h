#pragma once

#include "common/Settings.h"
#include "shell/AppContext.h"
#include "shell/QtUi.h"
#include "shell/TaskSlots.h"
#include "shell/WindowHeader.h"
#include "transfer/TransferSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <memory>

class QSizeGrip;

namespace qw::shell {

class DictionariesPage;
class ImprintPage;
class LanguageFields;
class MainMenuPage;
class NotePanel;
class ProgressOverlays;
class QuestionHandOver;
class RegionMirror;
class SettingsPage;
class SideMenu;
class TransferPage;
class WindowStoreObserver;
class WindowTheme;
class WordSearchPage;

// The main window: its creation builds the program-wide state, opens the
// databases and starts the start-up load; its destruction ends the tasks
// and releases everything in order. Between the two it switches its pages.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    UiPort& ui() { return m_ui; }
    const SettingsValues& settings() const { return m_settings; }
    const QString& programFolder() const { return m_programFolder; }
    const QString& SettingsFilePath() const { return m_settingsFilePath; }
    transfer::TransferSettings& transferSettings();
    StoreAccess* store() { return m_store.get(); }
    TransferRunner* transferRunner() { return m_transfer.get(); }
    TransferPage* transferPage() { return m_transferPage; }
    DictionariesPage* dictionariesPage() { return m_dictionariesPage; }
    SettingsPage* settingsPage() { return m_settingsPage; }
    WordSearchPage* wordSearchPage() { return m_wordSearchPage; }
    std::atomic<bool>& AbortRequested();
    // The task slots; their cancel raises AbortRequested.
    TaskSlots& tasks() { return m_tasks; }
    // The hand-over of the transfer's questions to the word-search page.
    QuestionHandOver& questions() { return *m_questions; }

    // Page switching.
    void EinPanelAktivieren(QWidget* page, const QString& title, bool back);
    void AllePaneleDeaktivieren();
    void PanelHauptmenueZeigen();
    void PanelTextUebertragenZeigen();
    void PanelWortSuchenZeigen();
    void PanelWoerterbuchZeigen();
    void PanelEinstellungenZeigen();
    void PanelImpressumZeigen();
    void PanelEntwicklungZeigen();
    void ButtonBackAktion();
    void KlappeReduzieren();
    void showPage(Page page);
    QWidget* CurrentPanel() const { return m_currentPanel; }
    QWidget* page(Page p) const;
    // The containers the switch hides, in the order it hides them.
    QList<QWidget*> pageList() const;
    // The width of the word-search page's preview area (RectangleStenogramm).
    float RectangleStenogrammBreite() const;

    // Progress overlays.
    void SetProgressBar(bool Sichtbar);
    void SetProgressPanel(bool Sichtbar);

    // The theme button: the other theme, and the focus back to the page's text field.
    void LayoutHellDunkel();
    bool LightTheme() const;

    // The transfer preview file.
    QString transferPreviewPath() const;
    // The local manual's start file: the setting's, or the bundled one.
    QString manualFile() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void buildPages();
    void buildSideMenu();
    void buildWordSearchPage();
    void makeStore();
    void makeTransfer();
    void startUpdateCheck();
    void wireUiPort();
    void layoutFrame();
    void writeEmptyPreview();
    Status LeereVorschauSchreiben();
    QString endTasks(int ms);
    bool connectionInUse() const;
    void startupLoadFinished();
    void showStartPage();

    // The property that holds a page's own title for the header.
    static constexpr const char* DefaultTitle = "qwDefaultTitle";

    AppContext m_ctx;
    QString m_programFolder;
    QString m_settingsFilePath;
    QtUi m_ui;
    TaskSlots m_tasks;
    SettingsValues m_settings;
    transfer::TransferSettings m_transferSettings;
    // Declared before the store, which calls it until its tasks end.
    std::unique_ptr<WindowStoreObserver> m_storeObserver;
    std::unique_ptr<StoreAccess> m_store;
    std::unique_ptr<TransferRunner> m_transfer;
    std::atomic<bool> m_ownAbort{false};
    QStringList m_leereVorschauListe;
    QPointer<QWidget> m_currentPanel;

    // The frame: the header, the side menu, the content with its pages, the
    // note panel and the progress displays over them, the size grip.
    QWidget* m_frame = nullptr;
    WindowHeader* LayoutHeader = nullptr;
    SideMenu* MultiViewKlappmenue = nullptr;
    QToolButton* ButtonKlappeHauptmenue = nullptr;
    QToolButton* ButtonKlappeBeenden = nullptr;
    QWidget* LayoutKontent = nullptr;
    QWidget* m_pages[6] = {};
    QWidget* PanelEntwicklung = nullptr;
    QWidget* LayoutSizing = nullptr;
    MainMenuPage* m_mainMenuPage = nullptr;
    TransferPage* m_transferPage = nullptr;
    WordSearchPage* m_wordSearchPage = nullptr;
    DictionariesPage* m_dictionariesPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    ImprintPage* m_imprintPage = nullptr;
    NotePanel* m_notePanel = nullptr;
    ProgressOverlays* m_overlays = nullptr;
    QSizeGrip* SizeGripProgramm = nullptr;

    // The owners of what runs between the pages.
    LanguageFields* m_languageFields = nullptr;
    QuestionHandOver* m_questions = nullptr;
    RegionMirror* m_regions = nullptr;
    WindowTheme* m_theme = nullptr;
};

} // namespace qw::shell
