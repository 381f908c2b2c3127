#pragma once

#include "common/Settings.h"
#include "common/UiPort.h"
#include "store/Database.h"
#include "store/StoreObserver.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qw::store {

// The one connection with the data file and its three attachments "haupt",
// "cust" and "mry", and where those files lie.
class StoreConnection {
public:
    // What the owner does when an opening replaces the connection.
    struct Reopening {
        // A later opening succeeded: what belonged to the old connection is stale.
        std::function<void()> reopened;
        // A re-opening failed after the old connection was closed.
        std::function<void()> dropped;
    };

    // programFolder holds the data file (a trailing separator is added when missing).
    StoreConnection(UiPort& ui, SettingsValues& settings, const StoreNotifier& notify, QString programFolder,
                    Reopening reopening);
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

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
        friend class StoreConnection;
        explicit Connection(StoreConnection& owner);
        StoreConnection* m_owner;
        Database* m_db = nullptr;
    };
    Connection connection();

    QString dictionaryFolder() const;
    QString DataFile() const;
    QString MainDictionaryFile() const;
    QString UserDictionaryFile() const;
    bool dictionaryFolderLabelBold() const;
    const QString& programFolder() const { return m_programFolder; }

    // Closes the connection (at the owner's end, after its tasks).
    void close();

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

    UiPort& m_ui;
    SettingsValues& m_settings;
    const StoreNotifier& m_notify;
    QString m_programFolder;
    Reopening m_reopening;

    Gate m_gate;
    std::unique_ptr<Database> m_db;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_openedBefore{false};  // an earlier opening succeeded

    mutable std::mutex m_filesMutex;  // guards the texts below
    QString m_dataFile;
    QString m_mainFile;
    QString m_userFile;
    bool m_labelBold = false;
};

} // namespace qw::store
