#pragma once

#include "common/Constants.h"
#include "common/DictionaryEntries.h"
#include "common/NodeKuerzel.h"
#include "common/Settings.h"
#include "common/UiPort.h"
#include "store/Database.h"
#include "store/LoadableCache.h"
#include "store/ReferenceLists.h"
#include "store/TextCleaning.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace qw::store {

struct KuerzelRow;
struct RunLookups;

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
    // A cache was switched off by the store (a loader error, a re-open):
    // the switch on the main menu page shows it.
    std::function<void()> dictionaryCacheSwitchOff;
    std::function<void()> outlineCacheSwitchOff;
};

// The five dictionary caches, loaded and emptied together.
struct DictionaryCaches {
    HeadwordCache headwords;
    MainNoteCache mainNotes;
    UserNoteCache userNotes;
    MainOutlineCache mainRows;
    UserOutlineCache userRows;
    void clear();
    void squeeze();
};

// The headword numbers a lookup found; 0 when not found.
struct Treffer {
    quint32 TrefferNrWB = 0;
    quint32 TrefferNrCust = 0;
};

// The inputs of one abbreviation-row list.
struct StenogrammListeAnfrage {
    quint32 userHeadword = 0;  // lfd_Nr in cuWB, 0 for none
    quint32 mainHeadword = 0;  // lfd_Nr in WB, 0 for none
    int system = StenoSystemNr;
    int level = 3;             // DEK level 1 to 3
    QString noteText;          // selects a row by its note when not empty
    bool useCache = true;
    bool highestLevelFirst = true;
    bool filterSystem = true;
    QString language1;
    QString language2;
    bool StufeBeachten = false;  // exact level instead of cumulative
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
    // Cancels the store's tasks and waits for them; the shell begins the UI
    // port's shutdown first.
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

    // Starts ZeichenDefinitionenLaden as the store's start-up task.
    void startStartupLoad();
    // Waits until the start-up load and both cache loaders have ended; what
    // they did is then visible to the caller. With a timeout (ms) it may
    // return before: false then.
    bool waitForTasks(int timeoutMs = -1);
    // Asks the start-up load (AbortRequested) and both cache loaders to end.
    void cancelTasks();
    // Whether one of the three tasks still runs.
    bool tasksRunning() const;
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

    // ---------------------------------------------------- dictionary caches

    // The switch "Cache Wörterbücher" has changed to on.
    void SwitchCacheWBsClick(bool on);
    // The switch is on (the caches are loading or loaded).
    bool DictionaryCacheLoaded() const { return m_dict.state() != CacheState::Off; }
    CacheState dictionaryCacheState() const { return m_dict.state(); }

    // Runs read(caches) under the cache's read lock when the caches are
    // loaded; false (and read not called) otherwise.
    template <typename Read>
    bool readDictionaryCaches(Read&& read) const {
        return m_dict.read(std::forward<Read>(read));
    }

    // What the dictionary editing changes while the caches are loaded; each
    // does nothing otherwise. A user headword gets its number unless its
    // entry already has one (false then).
    bool cacheUserHeadword(const QString& word, quint32 nrCust);
    void uncacheUserHeadword(const QString& word);
    bool cacheUserNote(quint32 nr, const QString& note);
    // Replaces the cached rows of a user headword (in the cache's order);
    // returns the positions that did not fit.
    QVector<int> cacheUserRows(quint32 headword, const QVector<TDictWBKuerzelEintrag>& rows);
    // Runs refresh (a change of the caches after a write of the user
    // dictionary) now, or, while a cache load runs, once that load has
    // published what it read, which may predate the write. Refreshes never
    // run at the same time; they must not reach the user.
    void refreshDictionaryCaches(std::function<void()> refresh);

    // ------------------------------------------- precomputed-outline cache

    // The switch "Cache Stenogramme" has changed to on.
    void SwitchCacheStenogrammeClick(bool on);
    bool OutlineCacheLoaded() const { return m_curves.state() != CacheState::Off; }
    CacheState outlineCacheState() const { return m_curves.state(); }
    // The precomputed outline of a WBKuerzel row, when the cache is loaded and holds it.
    std::optional<QString> outlineCurve(quint32 lfdNrKuerzel) const;
    qsizetype outlineCurveCount() const;
    void removeOutlineCurve(quint32 lfdNrKuerzel);

    // ------------------------------------------------------------- lookups

    // Whether Wort is a headword of "WB" or "cuWB" (exact, case-sensitive);
    // sets that dictionary's number in treffer and leaves the other alone.
    bool ImWBsuchen(const QString& Buch, const QString& Wort, Treffer& treffer);
    // The dictionary name of the last lookup.
    QString AktuellesBuch() const;
    // The abbreviation rows of a headword, one text of rows separated by CR.
    QString StenogrammListe(const StenogrammListeAnfrage& anfrage);

    // The note text of abbreviation row lfdNrKuerzel of the main dictionary
    // (main) or the user's, from the database; empty when it has none or
    // the databases are not open. Throws Failure when the query fails.
    QString KuerzelNotiz(bool main, quint32 lfdNrKuerzel);

    // While one lives, the lookups above made on the thread that made it are
    // answered from a read-only connection of its own, inside one read
    // transaction, with statements prepared once; each answer is remembered
    // until it ends. Nothing may change the dictionaries meanwhile. Without
    // open databases it does nothing. One per thread: each thread of a run
    // may have its own; a second one on the same thread does nothing.
    class RunLookupScope {
    public:
        explicit RunLookupScope(DataStore& store);
        ~RunLookupScope();
        RunLookupScope(const RunLookupScope&) = delete;
        RunLookupScope& operator=(const RunLookupScope&) = delete;
        bool active() const { return m_lookups != nullptr; }

    private:
        DataStore& m_store;
        std::optional<Connection> m_connection;  // no re-opening meanwhile
        std::unique_ptr<RunLookups> m_lookups;
    };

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
    Result<std::unique_ptr<Database>> openAndAttach(const QString& dataPath, const QString& mainPath,
                                                    const QString& userPath);
    // After a later opening: the caches off, the word combinations read anew,
    // the transfer caches emptied.
    void afterReopen();
    void switchCachesOff();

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

    void WoerterbuecherInDenCacheLaden(quint64 generation);
    void fillDictionaryCaches(DictionaryCaches& caches, quint64 generation);
    void StenogrammeInDenCacheLaden(quint64 generation);
    void fillOutlineCurves(OutlineCurveCache& curves, quint64 generation);
    template <typename Data, typename Load>
    void switchCache(LoadableCache<Data>& cache, bool on, const QString& handler, const QString& alreadyLoaded,
                     Load load);
    template <typename Data>
    void endCacheLoad(LoadableCache<Data>& cache, quint64 generation, std::optional<Data> fresh,
                      const std::function<void()>& switchOffHook);
    void reportUnknownSystems(const std::set<int>& numbers);
    // The run lookups of the calling thread; null when it has none.
    RunLookups* runLookups() const;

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
    std::atomic<bool> m_openedBefore{false};  // an earlier opening succeeded

    mutable std::mutex m_stateMutex;  // guards the texts below
    QString m_dataFile;
    QString m_mainFile;
    QString m_userFile;
    bool m_labelBold = false;
    StartupState m_startup;
    QString m_decimalSeparator = QStringLiteral(".");
    QString m_installedMainVersion;
    QString m_aktuellesBuch;  // when it is neither of the two dictionaries
    // The dictionary of the last lookup: 0 "WB", 1 "cuWB", 2 m_aktuellesBuch.
    std::atomic<int> m_aktuellesBuchNr{2};

    std::atomic<bool> m_outlineCacheOffered{true};
    CharacterDefinitionCache m_characters;

    TaskOwner m_startupTask;  // cancels through AbortRequested

    LoadableCache<DictionaryCaches> m_dict;
    LoadableCache<OutlineCurveCache> m_curves;

    std::mutex m_pendingMutex;  // guards m_pendingRefreshes and the load's end
    std::vector<std::function<void()>> m_pendingRefreshes;
    std::mutex m_refreshMutex;  // one refresh at a time

    mutable std::mutex m_reportedMutex;  // guards the reported systems
    std::set<int> m_reportedSystems;

};

} // namespace qw::store
