#pragma once

#include "common/Constants.h"
#include "common/DictionaryEntries.h"
#include "common/NodeKuerzel.h"
#include "common/Settings.h"
#include "common/TaskOwner.h"
#include "common/UiPort.h"
#include "store/Database.h"
#include "store/HeadwordLookup.h"
#include "store/ReferenceLists.h"
#include "store/StoreCaches.h"
#include "store/StoreConnection.h"
#include "store/StoreObserver.h"
#include "store/TextCleaning.h"

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>

namespace qw::store {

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

// The data store: owns its parts (the connection, the caches, the reference
// lists, the lookups), runs the start-up load with its version checks and
// holds the character definitions. One object per program run.
class DataStore {
public:
    // programFolder holds the data file (a trailing separator is added when missing).
    DataStore(UiPort& ui, SettingsValues& settings, QString programFolder);
    // Cancels the store's tasks and waits for them; the shell begins the UI
    // port's shutdown first.
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // Set by the program before the start-up load runs; it must outlive
    // the store's tasks.
    void setObserver(StoreObserver* observer) { m_notify.setObserver(observer); }
    // The common cancel request.
    std::atomic<bool> AbortRequested{false};

    // ---------------------------------------------------------------- parts

    StoreConnection& databases() { return m_connection; }
    StoreCaches& caches() { return m_caches; }
    const StoreCaches& caches() const { return m_caches; }
    ReferenceListFillers& referenceLists() { return m_lists; }
    HeadwordLookup& lookups() { return m_lookups; }

    // The lists filled at start.
    ReferenceLists& lists;

    // ---------------------------------------------- the connection's calls

    using Connection = StoreConnection::Connection;
    void DBsOeffnen() { m_connection.DBsOeffnen(); }
    bool DatabasesOpen() const { return m_connection.DatabasesOpen(); }
    bool ensureOpen() { return m_connection.ensureOpen(); }
    Connection connection() { return m_connection.connection(); }
    QString dictionaryFolder() const { return m_connection.dictionaryFolder(); }
    QString MainDictionaryFile() const { return m_connection.MainDictionaryFile(); }
    QString UserDictionaryFile() const { return m_connection.UserDictionaryFile(); }

    // ------------------------------------------------- the lookups' calls

    bool ImWBsuchen(const QString& Buch, const QString& Wort, Treffer& treffer) {
        return m_lookups.ImWBsuchen(Buch, Wort, treffer);
    }
    QVector<AbbreviationRow> StenogrammListe(const StenogrammListeAnfrage& anfrage) { return m_lookups.StenogrammListe(anfrage); }
    QString TextBereinigen(const QString& text, CleanMode mode) const { return m_lists.TextBereinigen(text, mode); }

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
    // The start-up load: version checks, upgrade, definitions, lists; its
    // outcome goes to the observer.
    void ZeichenDefinitionenLaden();
    StartupState startupState() const;
    QString DecimalSeparatorText() const;
    QString InstalledMainDictionaryVersion() const;
    // Whether the precomputed-outline cache is offered (WBInhalt has 10 rows or more).
    bool outlineCacheOffered() const { return m_outlineCacheOffered.load(); }

    // Filled once by the start-up load, then only read.
    const CharacterDefinitionCache& characterDefinitions() const { return m_characters; }

    UiPort& ui() { return m_ui; }
    SettingsValues& settings() { return m_settings; }
    const QString& programFolder() const { return m_connection.programFolder(); }

private:
    // After a later opening: the caches off, the word combinations read anew,
    // the transfer caches emptied.
    void afterReopen();

    bool checkVersions(Database& db);
    // Shows the one version message that applies; true when the program ends.
    bool showVersionOutcome(Database& db);
    Status CustWbStrukturAktualisieren(Database& db, const QString& storedVersion);
    void loadAfterChecks(Database& db);
    void findDecimalSeparator();
    void readInstalledMainDictionaryVersion(Database& db);
    void checkOutlineCacheOffer(Database& db);
    void loadCharacterDefinitions(Database& db);

    UiPort& m_ui;
    StoreNotifier m_notify{m_ui};
    SettingsValues& m_settings;

    StoreConnection m_connection;
    StoreCaches m_caches;
    ReferenceListFillers m_lists;
    HeadwordLookup m_lookups;

    mutable std::mutex m_stateMutex;  // guards the texts below
    StartupState m_startup;
    QString m_decimalSeparator = QStringLiteral(".");
    QString m_installedMainVersion;

    std::atomic<bool> m_outlineCacheOffered{true};
    CharacterDefinitionCache m_characters;

    TaskOwner m_startupTask;  // cancels through AbortRequested
};

} // namespace qw::store
