/*
 * Finds the three database files, opens them as one connection and lends that connection to its
 * users. Each Connection object counts as one user in the Gate from construction to destruction.
 * openDatabases replaces the database only while that count is zero, and new users wait until the
 * exchange is done. Messages, observer events and the owner's callbacks come after the exchange,
 * when the connection can be used again. The file names have a mutex of their own, so asking for
 * them does not involve the gate.
 */
#include "store/StoreConnection.h"

#include "common/Constants.h"

#include <QDir>
#include <QFileInfo>

namespace qw::store {
namespace {

const QString kCancelled = QStringLiteral("Die Auswahl wurde vom Benutzer abgebrochen.");
const QString kReopened = QStringLiteral("Die Verbindung zur Datenbank und den Wörterbüchern wurde aktualisiert.");
const QString kReopenRefused = QStringLiteral(
    "Die Verbindung zur Datenbank kann gerade nicht erneuert werden, weil noch eine Aufgabe mit den Datenbanken "
    "arbeitet.\n\nBitte versuchen Sie es gleich noch einmal.");

// The backslash counts only on Windows; elsewhere it is an ordinary character in a file name.
bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

// An empty folder stays empty, since adding a separator would turn it into the root folder.
QString withTrailingSeparator(QString folder) {
    if (!folder.isEmpty() && !isSeparator(folder.back())) folder += QLatin1Char('/');
    return folder;
}

} // namespace

// ---------------------------------------------------------------- Gate

void StoreConnection::Gate::enter() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_exclusive; });
    ++m_users;
}

void StoreConnection::Gate::leave() {
    std::lock_guard lock(m_mutex);
    --m_users;
    m_changed.notify_all();
}

// Refuses at once instead of waiting for the users to leave. A caller that itself holds a
// Connection would otherwise wait for its own release.
bool StoreConnection::Gate::tryBeginExclusive() {
    std::lock_guard lock(m_mutex);
    if (m_exclusive || m_users > 0) return false;
    m_exclusive = true;
    return true;
}

void StoreConnection::Gate::endExclusive() {
    std::lock_guard lock(m_mutex);
    m_exclusive = false;
    m_changed.notify_all();
}

// ---------------------------------------------------------- Connection

StoreConnection::Connection::Connection(StoreConnection& owner) : m_owner(&owner) {
    // Enters before reading m_db, because a re-open could replace the pointer until the use is
    // counted. With no database open the pointer is null, yet the object still counts as a user
    // until it is destroyed.
    owner.m_gate.enter();
    m_db = owner.m_db.get();
}

// The use passes to the new object. Clearing the old owner keeps the source's destructor from
// calling leave() a second time for a single enter().
StoreConnection::Connection::Connection(Connection&& other) noexcept : m_owner(other.m_owner), m_db(other.m_db) {
    other.m_owner = nullptr;
    other.m_db = nullptr;
}

StoreConnection::Connection::~Connection() {
    if (m_owner) m_owner->m_gate.leave();
}

StoreConnection::Connection StoreConnection::connection() { return Connection(*this); }

// ------------------------------------------------------ StoreConnection

StoreConnection::StoreConnection(UiPort& ui, SettingsValues& settings, const StoreNotifier& notify,
                                 QString programFolder, Reopening reopening)
    : m_ui(ui), m_settings(settings), m_notify(notify),
      m_programFolder(withTrailingSeparator(std::move(programFolder))), m_reopening(std::move(reopening)) {}

StoreConnection::~StoreConnection() = default;

// Does not go through the gate, so no Connection may be alive here: its plain pointer would
// outlast the database.
void StoreConnection::close() { m_db.reset(); }

// Keeps the setting up to its last separator and drops what follows, so a folder must end with one
// to count whole. With the program folder /opt/qw/, the setting wb/alt.db3 gives /opt/qw/wb/,
// while wb alone has no separator and gives /opt/qw/. An opening quotation mark is removed before
// the test for a relative path, which it would falsify.
QString StoreConnection::dictionaryFolder() const {
    const QString& setting = m_settings.DictionaryFolderSetting;
    qsizetype cut = -1;
    for (qsizetype i = setting.size() - 1; i >= 0; --i)
        if (isSeparator(setting[i])) {
            cut = i;
            break;
        }
    QString folder = cut >= 0 ? setting.left(cut + 1) : QString();
    while (folder.startsWith(QLatin1Char('"'))) folder.remove(0, 1);
    while (folder.endsWith(QLatin1Char('"'))) folder.chop(1);
    if (folder.isEmpty()) return m_programFolder;
    // A relative folder lies below the program folder, not the working folder.
    if (QDir::isRelativePath(folder)) folder = m_programFolder + folder;
    return withTrailingSeparator(folder);
}

QString StoreConnection::DataFile() const {
    std::lock_guard lock(m_filesMutex);
    return m_dataFile;
}

QString StoreConnection::MainDictionaryFile() const {
    std::lock_guard lock(m_filesMutex);
    return m_mainFile;
}

QString StoreConnection::UserDictionaryFile() const {
    std::lock_guard lock(m_filesMutex);
    return m_userFile;
}

bool StoreConnection::dictionaryFolderLabelBold() const {
    std::lock_guard lock(m_filesMutex);
    return m_labelBold;
}

// DBsOeffnen returns nothing, and a refused, cancelled or failed opening ends there, so the state
// is asked again afterwards.
bool StoreConnection::ensureOpen() {
    if (!DatabasesOpen()) DBsOeffnen();
    return DatabasesOpen();
}

void StoreConnection::DBsOeffnen() {
    guarded(m_ui, QStringLiteral("DBsOeffnen"), [this] { openDatabases(); });
}

// path comes in as the place where the file was expected, which sets the dialog's starting folder.
// It is changed only when the user picks a file; the name picked is not compared with the expected
// one.
bool StoreConnection::askForFile(FileKind kind, QString& path) {
    struct Request {
        QString text;
        QString label;
        QString fileName;
    };
    const Request r = [kind] {
        switch (kind) {
        case FileKind::Data:
            return Request{QStringLiteral("Bitte wählen Sie im nächsten Dialog die Daten-Datei  "
                                          "(Stenografie_Daten.db3)."),
                           QStringLiteral("Steno-Daten"), DataFileName};
        case FileKind::Main:
            return Request{QStringLiteral("Bitte wählen Sie im nächsten Dialog die Datei des Hauptwörterbuchs "
                                          "(Stenografie_WB.db3)."),
                           QStringLiteral("Hauptwörterbuch"), MainDictionaryFileName};
        case FileKind::User:
            break;
        }
        return Request{QStringLiteral("Bitte wählen Sie im nächsten Dialog die Datei des Benutzerwörterbuchs "
                                      "(Stenografie_WB_Custom.db3)."),
                       QStringLiteral("Benutzerwörterbuch"), UserDictionaryFileName};
    }();
    m_ui.warning(r.text);
    FileDialogRequest dialog;
    dialog.title = r.fileName;
    dialog.filters = QStringList{r.label + QStringLiteral(" (") + r.fileName + QStringLiteral(")"),
                                 QStringLiteral("Alle Dateien (*)")};
    dialog.directory = QFileInfo(path).absolutePath();
    dialog.fileName = r.fileName;
    const QString chosen = m_ui.openFile(dialog);
    if (chosen.isEmpty()) {
        m_ui.message(kCancelled);
        return false;
    }
    path = chosen;
    return true;
}

void StoreConnection::openDatabases() {
    // Every file is found (or chosen) before the old connection is touched,
    // so a cancelled question leaves it as it was.
    const QString folder = dictionaryFolder();
    QString dataPath = m_programFolder + DataFileName;
    if (!QFileInfo::exists(dataPath) && !askForFile(FileKind::Data, dataPath)) return;
    QString mainPath = folder + MainDictionaryFileName;
    if (!QFileInfo::exists(mainPath) && !askForFile(FileKind::Main, mainPath)) return;
    QString userPath = folder + UserDictionaryFileName;
    if (!QFileInfo::exists(userPath) && !askForFile(FileKind::User, userPath)) return;

    // Taken only after the questions, so other users of the connection are not held up while a
    // file dialog is open.
    if (!m_gate.tryBeginExclusive()) {
        m_ui.warning(kReopenRefused);
        return;
    }
    // Ends the exclusive use even if the opening throws; otherwise every later enter() would wait
    // forever.
    struct EndExclusive {
        Gate& gate;
        ~EndExclusive() { gate.endExclusive(); }
    };
    // These results are carried out of the block because the callbacks and messages below may need
    // a Connection, which would wait for the exclusive use to end.
    bool wasOpen = false;
    bool dropped = false;
    std::optional<QString> failure;
    {
        EndExclusive end{m_gate};
        // Goes false before the old database is closed, so DatabasesOpen() does not report a
        // connection that is being replaced.
        wasOpen = m_open.exchange(false);
        dropped = m_db != nullptr;
        m_db.reset();
        auto opened = openAndAttach(dataPath, mainPath, userPath);
        if (opened.ok()) {
            std::lock_guard lock(m_filesMutex);
            m_db = std::move(opened).value();
            m_dataFile = dataPath;
            m_mainFile = mainPath;
            m_userFile = userPath;
            // Compares the configured folder, not the paths picked in a dialog.
            m_labelBold = folder != m_programFolder;
        } else {
            failure = opened.error();
        }
    }
    if (failure) {
        // What belonged to the connection just closed is stale.
        if (dropped && m_reopening.dropped) m_reopening.dropped();
        throw Failure(*failure);
    }
    // Set only once the new database is in place and the gate is free again.
    m_open = true;
    m_notify([bold = folder != m_programFolder](StoreObserver& o) { o.dictionaryFolderLabel(bold); });
    if (wasOpen) m_ui.information(kReopened);
    // The exchange returns the earlier value, so the first success does not count as a re-opening.
    // After a success, a failed re-open and another success, wasOpen is false and no message
    // appears, but reopened still runs.
    if (m_openedBefore.exchange(true) && m_reopening.reopened) m_reopening.reopened();
}

Result<std::unique_ptr<Database>> StoreConnection::openAndAttach(const QString& dataPath, const QString& mainPath,
                                                                 const QString& userPath) {
    using R = Result<std::unique_ptr<Database>>;
    auto opened = Database::open(dataPath);
    if (!opened.ok()) return opened;
    // Each step runs only if the one before succeeded, so s holds the first error. On failure the
    // half-prepared database is released with opened, and the caller gets only the error.
    Status s = opened.value()->attach(mainPath, QStringLiteral("haupt"));
    if (s.ok()) s = opened.value()->attach(userPath, QStringLiteral("cust"));
    if (s.ok()) s = opened.value()->attachMemory(QStringLiteral("mry"));
    if (!s.ok()) return R::failure(s.error());
    return opened;
}

} // namespace qw::store
