#pragma once

#include "common/NodeKuerzel.h"
#include "common/Settings.h"
#include "common/UiPort.h"
#include "store/Database.h"
#include "store/ReferenceLists.h"
#include "store/TextCleaning.h"

#include <QFuture>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qw::store {

struct KuerzelRow;

// What the store asks of the shell and the word preview. Each hook runs on
// the main thread through the UI port; a hook that is not set is skipped.
struct StoreHooks {
    // Draws one abbreviation code as the word preview (the start-up draws ".P").
    std::function<void(const QString& code)> WortketteBilden;
    // Switches the side menu to its narrow form.
    std::function<void()> KlappeReduzieren;
    // Fills the region boxes for the preset country.
    std::function<void()> Einstellungen_RegionenSuchen;
    // Closes the main window, which ends the program.
    std::function<void()> closeMainWindow;
    // The version text of the main dictionary on the imprint page.
    std::function<void(const QString& text)> imprintVersionText;
    // The precomputed-outline cache is not offered: hide its switch and label.
    std::function<void()> hideOutlineCacheSwitch;
    // The dictionary-folder label of the settings page: bold when the
    // dictionaries come from another folder than the program's.
    std::function<void(bool bold)> dictionaryFolderLabel;
    // The combo boxes the list fillers refill.
    std::function<void(const LanguageBoxes&)> languageBoxes;
    std::function<void(const CountryBoxes&)> countryBoxes;
    std::function<void(const SystemBox&)> systemBox;
    // Empties the transfer's caches (after the dictionaries were re-opened).
    std::function<void()> emptyTransferCaches;
};

// The outcome of the version checks of the start-up load.
struct StartupState {
    bool DataDbVersionError = false;
    bool MainDictionaryVersionError = false;
    bool UserDictionaryVersionIssue = false;
    bool UpgradeOffered = false;  // the user dictionary can be upgraded
    QString DbFeldText;   // the version text read last
    QString MessageText;  // the text of the version message shown
    bool anyFlag() const { return DataDbVersionError || MainDictionaryVersionError || UserDictionaryVersionIssue; }
};

// The data store: the one connection with the data file and its three
// attachments, the version checks, the character definitions, the
// reference lists and the text cleaning. One object per program run.
class DataStore {
public:
    // programFolder holds the data file (a trailing separator is added when missing).
    DataStore(UiPort& ui, SettingsValues& settings, QString programFolder);
    // Waits for the store's tasks; the shell begins the UI port's shutdown first.
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // Set by the shell and the preview before the start-up load runs.
    StoreHooks hooks;
    // The common cancel request.
    std::atomic<bool> AbortRequested{false};
    // The lists filled at start.
    ReferenceLists lists;

    // ---------------------------------------------------------- connection

    // Opens the data file and attaches "haupt", "cust" and "mry"; asks for a
    // missing file. A second call re-opens on the current dictionary folder.
    void DBsOeffnen();
    bool DatabasesOpen() const { return m_open.load(); }
    // The calling contract of every database user: opens when needed and
    // says whether the databases are open now.
    bool ensureOpen();

    // Shared use of the connection: while one is alive the connection is not
    // replaced. Empty when the databases are not open.
    class Connection {
    public:
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&&) = delete;
        ~Connection();
        explicit operator bool() const { return m_db != nullptr; }
        Database* operator->() const { return m_db; }
        Database& operator*() const { return *m_db; }

    private:
        friend class DataStore;
        explicit Connection(DataStore& store);
        DataStore* m_store;
        Database* m_db = nullptr;
    };
    Connection connection();

    QString dictionaryFolder() const;
    QString MainDictionaryFile() const;
    QString UserDictionaryFile() const;
    bool dictionaryFolderLabelBold() const;

    // ------------------------------------------------------------- start-up

    // Starts ZeichenDefinitionenLaden on the thread pool (task slot 0).
    QFuture<void> startStartupLoad();
    QFuture<void> startupTask() const { return m_startupTask; }
    // The start-up load: version checks, upgrade, definitions, lists, start page.
    void ZeichenDefinitionenLaden();
    StartupState startupState() const;
    QString DecimalSeparatorText() const;
    QString InstalledMainDictionaryVersion() const;
    // Whether the precomputed-outline cache is offered (WBInhalt has 10 rows or more).
    bool outlineCacheOffered() const { return m_outlineCacheOffered.load(); }

    // Filled once by the start-up load, then only read.
    const CharacterDefinitionCache& characterDefinitions() const { return m_characters; }

    // ---------------------------------------------------------------- lists

    void ErsetzungsListeFuellen(ReplacementRules& target, const QString& templateKey);
    void SprachListenFuellen(bool lesen);
    void LandListeFuellen();
    void StenoSystemListeFuellen();
    void WortverbindungenFuellen();

    // Text cleaning with the loaded brace tokens.
    QString TextBereinigen(const QString& text, CleanMode mode) const;

    UiPort& ui() { return m_ui; }
    SettingsValues& settings() { return m_settings; }
    const QString& programFolder() const { return m_programFolder; }

private:
    enum class FileKind { Data, Main, User };

    // Counts the users of the connection; a re-open needs it unused.
    class Gate {
    public:
        void enter();
        void leave();
        bool tryBeginExclusive();
        void endExclusive();

    private:
        std::mutex m_mutex;
        std::condition_variable m_changed;
        int m_users = 0;
        bool m_exclusive = false;
    };

    void openDatabases();
    bool askForFile(FileKind kind, QString& path);
    void afterReopen();

    bool checkVersions(Database& db);
    bool showVersionOutcome(Database& db);
    Status CustWbStrukturAktualisieren(Database& db, const QString& storedVersion);
    void loadAfterChecks(Database& db);
    void findDecimalSeparator();
    void readInstalledMainDictionaryVersion(Database& db);
    void checkOutlineCacheOffer(Database& db);
    void loadCharacterDefinitions(Database& db);
    void showStartPage();
    void closeMainWindow();

    template <typename Fn, typename... Args>
    void callHook(const Fn& hook, const Args&... args) {
        if (hook) m_ui.runOnMain([&] { hook(args...); });
    }

    UiPort& m_ui;
    SettingsValues& m_settings;
    QString m_programFolder;

    Gate m_gate;
    std::unique_ptr<Database> m_db;
    std::atomic<bool> m_open{false};

    mutable std::mutex m_stateMutex;  // guards the texts below
    QString m_mainFile;
    QString m_userFile;
    bool m_labelBold = false;
    StartupState m_startup;
    QString m_decimalSeparator = QStringLiteral(".");
    QString m_installedMainVersion;

    std::atomic<bool> m_outlineCacheOffered{true};
    CharacterDefinitionCache m_characters;

    QFuture<void> m_startupTask;
};

} // namespace qw::store
