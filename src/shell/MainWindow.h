#pragma once

#include "common/Settings.h"
#include "shell/AppContext.h"
#include "shell/QtUi.h"
#include "shell/TaskSlots.h"
#include "transfer/TransferSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <atomic>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSizeGrip;
class QTimer;
class QToolButton;

namespace qw::shell {

class ColorRect;
class DictionariesPage;
class SettingsPage;
class PreviewView;
class ProgressOverlays;
class ImprintPage;
class LanguageFields;
class MainMenuPage;
class RegionMirror;
class SideMenu;
class TransferPage;
class NotePanel;
class WordSearchPage;
class WindowStoreObserver;

// The header colours of the two themes.
constexpr uint HeaderBlueLight = 0xFF428BCA;
constexpr uint HeaderBlueDark = 0xFF2A6596;

// The main window: its creation builds the program-wide state, opens the
// databases and starts the start-up load; its destruction ends the tasks
// and releases everything in order.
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
    MainMenuPage* mainMenuPage() { return m_mainMenuPage; }
    std::atomic<bool>& AbortRequested();

    // The task slots; their cancel raises AbortRequested.
    TaskSlots& tasks() { return m_tasks; }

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
    // The width of the word-search page's preview area (RectangleStenogramm).
    float RectangleStenogrammBreite() const;
    QWidget* CurrentPanel() const { return m_currentPanel; }
    QWidget* page(Page p) const;
    QList<QWidget*> pageList() const;

    // The end of a question's hand-over, for the word-search page: the
    // chosen code is stored for the question's position and the transfer
    // runs again; FremdaufrufBeenden goes back to the transfer page and,
    // with weiter, runs the transfer again with the settings and output
    // request of its first start. Both do nothing while a run is active.
    void ButtonAuswahlKurztextClick(const QString& kuerzel, bool auswahlMerken);
    void MaskeWortSuchen_FremdaufrufBeenden(bool weiter);
    // The page's cancel button: in a hand-over it ends the question without a new run.
    void ButtonWortSuchenAbbruchClick();

    // Progress overlays.
    void SetProgressBar(bool Sichtbar);
    void SetProgressPanel(bool Sichtbar);

    // The header colour and palette of a theme.
    void LayoutHellDunkel();
    // Applies one theme: the light flag and the header colour outside a question.
    void LayoutHellDunkelUmschalten(bool light, uint headerColour);
    bool LightTheme() const { return m_lightTheme; }

    // The transfer preview file.
    QString transferPreviewPath() const;
    // The local manual's start file: the setting's, or the bundled one.
    QString manualFile() const;

    // Components tests and the screenshot tool reach.
    SideMenu* MultiViewKlappmenue = nullptr;
    QWidget* LayoutHeader = nullptr;
    ColorRect* RectangleHeaderHintergrund = nullptr;
    QToolButton* ButtonHauptmenue = nullptr;
    QToolButton* ButtonBack = nullptr;
    QToolButton* ButtonSylesAuswahl = nullptr;
    QLabel* LabelTitelzeile = nullptr;
    QWidget* LayoutKontent = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class WindowStoreObserver;

    void FormCreate();
    void FormDestroy();
    void buildWindow();
    void buildSideMenu();
    QWidget* buildMainMenuPage();
    QWidget* buildWordSearchPage();
    QWidget* emptyPage(const char* name);
    void makeStore();
    void makeTransfer();
    void startUpdateCheck();
    void wireUiPort();
    void layoutFrame();
    void writeEmptyPreview();
    Status LeereVorschauSchreiben();
    void WebBrowserSurce_HellDunkel();
    QString endTasks(int ms);
    bool connectionInUse() const;
    void transferHandOver();
    void startupLoadFinished();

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
    bool m_lightTheme = true;

    QWidget* m_frame = nullptr;
    QWidget* m_pages[6] = {};
    QWidget* PanelEntwicklung = nullptr;
    QWidget* LayoutSizing = nullptr;
    NotePanel* m_notePanel = nullptr;
    TransferPage* m_transferPage = nullptr;
    DictionariesPage* m_dictionariesPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    WordSearchPage* m_wordSearchPage = nullptr;
    MainMenuPage* m_mainMenuPage = nullptr;
    ImprintPage* m_imprintPage = nullptr;
    RegionMirror* m_regions = nullptr;
    LanguageFields* m_languageFields = nullptr;
    ProgressOverlays* m_overlays = nullptr;
    QToolButton* ButtonKlappeHauptmenue = nullptr;
    QToolButton* ButtonKlappeBeenden = nullptr;
    QSizeGrip* SizeGripProgramm = nullptr;
};

} // namespace qw::shell
