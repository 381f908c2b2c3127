#include "store/DataStore.h"

#include "common/Constants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace qw::store {
namespace {

const QString kCancelled = QStringLiteral("Die Auswahl wurde vom Benutzer abgebrochen.");
const QString kReopened = QStringLiteral("Die Verbindung zur Datenbank und den Wörterbüchern wurde aktualisiert.");
const QString kReopenRefused = QStringLiteral(
    "Die Verbindung zur Datenbank kann gerade nicht erneuert werden, weil noch eine Aufgabe mit den Datenbanken "
    "arbeitet.\n\nBitte versuchen Sie es gleich noch einmal.");

bool isSeparator(QChar c) {
#ifdef Q_OS_WIN
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
#else
    return c == QLatin1Char('/');
#endif
}

QString withTrailingSeparator(QString folder) {
    if (!folder.isEmpty() && !isSeparator(folder.back())) folder += QLatin1Char('/');
    return folder;
}

} // namespace

// ---------------------------------------------------------------- Gate

void DataStore::Gate::enter() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_exclusive; });
    ++m_users;
}

void DataStore::Gate::leave() {
    std::lock_guard lock(m_mutex);
    --m_users;
    m_changed.notify_all();
}

bool DataStore::Gate::tryBeginExclusive() {
    std::lock_guard lock(m_mutex);
    if (m_exclusive || m_users > 0) return false;
    m_exclusive = true;
    return true;
}

void DataStore::Gate::endExclusive() {
    std::lock_guard lock(m_mutex);
    m_exclusive = false;
    m_changed.notify_all();
}

// ---------------------------------------------------------- Connection

DataStore::Connection::Connection(DataStore& store) : m_store(&store) {
    store.m_gate.enter();
    m_db = store.m_db.get();
}

DataStore::Connection::Connection(Connection&& other) noexcept : m_store(other.m_store), m_db(other.m_db) {
    other.m_store = nullptr;
    other.m_db = nullptr;
}

DataStore::Connection::~Connection() {
    if (m_store) m_store->m_gate.leave();
}

DataStore::Connection DataStore::connection() { return Connection(*this); }

// ------------------------------------------------------------ DataStore

DataStore::DataStore(UiPort& ui, SettingsValues& settings, QString programFolder)
    : m_ui(ui), m_settings(settings), m_programFolder(withTrailingSeparator(std::move(programFolder))),
      m_startupTask(AbortRequested) {
    m_startupTask.reportTo(m_ui, QStringLiteral("ZeichenDefinitionenLaden"));
    m_dict.loader().reportTo(m_ui, QStringLiteral("WoerterbuecherInDenCacheLaden"));
    m_curves.loader().reportTo(m_ui, QStringLiteral("StenogrammeInDenCacheLaden"));
}

DataStore::~DataStore() {
    // Running cache loads stop at their next row.
    m_dict.cancel();
    m_curves.cancel();
    waitForTasks();
    m_db.reset();
}

void DataStore::cancelTasks() {
    if (!m_startupTask.isFinished()) m_startupTask.cancel();
    m_dict.loader().cancel();
    m_curves.loader().cancel();
}

bool DataStore::waitForTasks(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return timeoutMs < 0 ? -1 : int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };
    for (TaskOwner* task : {&m_startupTask, &m_dict.loader(), &m_curves.loader()})
        if (!task->wait(left())) return false;
    return true;
}

bool DataStore::tasksRunning() const {
    return !m_startupTask.isFinished() || !m_dict.loader().isFinished() || !m_curves.loader().isFinished();
}

QString DataStore::dictionaryFolder() const {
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

QString DataStore::MainDictionaryFile() const {
    std::lock_guard lock(m_stateMutex);
    return m_mainFile;
}

QString DataStore::UserDictionaryFile() const {
    std::lock_guard lock(m_stateMutex);
    return m_userFile;
}

bool DataStore::dictionaryFolderLabelBold() const {
    std::lock_guard lock(m_stateMutex);
    return m_labelBold;
}

bool DataStore::ensureOpen() {
    if (!DatabasesOpen()) DBsOeffnen();
    return DatabasesOpen();
}

void DataStore::DBsOeffnen() {
    guarded(m_ui, QStringLiteral("DBsOeffnen"), [this] { openDatabases(); });
}

bool DataStore::askForFile(FileKind kind, QString& path) {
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

void DataStore::openDatabases() {
    // Every file is found (or chosen) before the old connection is touched,
    // so a cancelled question leaves it as it was.
    const QString folder = dictionaryFolder();
    QString dataPath = m_programFolder + DataFileName;
    if (!QFileInfo::exists(dataPath) && !askForFile(FileKind::Data, dataPath)) return;
    QString mainPath = folder + MainDictionaryFileName;
    if (!QFileInfo::exists(mainPath) && !askForFile(FileKind::Main, mainPath)) return;
    QString userPath = folder + UserDictionaryFileName;
    if (!QFileInfo::exists(userPath) && !askForFile(FileKind::User, userPath)) return;

    if (!m_gate.tryBeginExclusive()) {
        m_ui.warning(kReopenRefused);
        return;
    }
    struct EndExclusive {
        Gate& gate;
        ~EndExclusive() { gate.endExclusive(); }
    };
    bool wasOpen = false;
    bool dropped = false;
    std::optional<QString> failure;
    {
        EndExclusive end{m_gate};
        wasOpen = m_open.exchange(false);
        dropped = m_db != nullptr;
        m_db.reset();
        auto opened = openAndAttach(dataPath, mainPath, userPath);
        if (opened.ok()) {
            std::lock_guard lock(m_stateMutex);
            m_db = std::move(opened).value();
            m_dataFile = dataPath;
            m_mainFile = mainPath;
            m_userFile = userPath;
            m_labelBold = folder != m_programFolder;
        } else {
            failure = opened.error();
        }
    }
    if (failure) {
        // The caches belong to the connection just closed.
        if (dropped) switchCachesOff();
        throw Failure(*failure);
    }
    m_open = true;
    callHook(hooks.dictionaryFolderLabel, folder != m_programFolder);
    if (wasOpen) m_ui.information(kReopened);
    if (m_openedBefore.exchange(true)) afterReopen();
}

Result<std::unique_ptr<Database>> DataStore::openAndAttach(const QString& dataPath, const QString& mainPath,
                                                           const QString& userPath) {
    using R = Result<std::unique_ptr<Database>>;
    auto opened = Database::open(dataPath);
    if (!opened.ok()) return opened;
    Status s = opened.value()->attach(mainPath, QStringLiteral("haupt"));
    if (s.ok()) s = opened.value()->attach(userPath, QStringLiteral("cust"));
    if (s.ok()) s = opened.value()->attachMemory(QStringLiteral("mry"));
    if (!s.ok()) return R::failure(s.error());
    return opened;
}

void DataStore::switchCachesOff() {
    if (DictionaryCacheLoaded()) {
        m_dict.switchOff();
        callHook(hooks.dictionaryCacheSwitchOff);
    }
    if (OutlineCacheLoaded()) {
        m_curves.switchOff();
        callHook(hooks.outlineCacheSwitchOff);
    }
}

void DataStore::afterReopen() {
    // The old row numbers no longer hold, neither the dictionaries' nor those
    // the precomputed outlines are keyed by.
    switchCachesOff();
    {
        std::lock_guard lock(m_reportedMutex);
        m_reportedSystems.clear();
    }
    WortverbindungenFuellen();
    callHook(hooks.emptyTransferCaches);
}

QString DataStore::TextBereinigen(const QString& text, CleanMode mode) const {
    return store::TextBereinigen(text, mode, lists.BraceEscapeList);
}

void DataStore::startStartupLoad() {
    m_startupTask.start([this] { ZeichenDefinitionenLaden(); });
}

StartupState DataStore::startupState() const {
    std::lock_guard lock(m_stateMutex);
    return m_startup;
}

QString DataStore::DecimalSeparatorText() const {
    std::lock_guard lock(m_stateMutex);
    return m_decimalSeparator;
}

QString DataStore::InstalledMainDictionaryVersion() const {
    std::lock_guard lock(m_stateMutex);
    return m_installedMainVersion;
}

void DataStore::closeMainWindow() { callHook(hooks.closeMainWindow); }

} // namespace qw::store
