#include "store/DataStore.h"

#include <QElapsedTimer>

#include <algorithm>

namespace qw::store {

DataStore::DataStore(UiPort& ui, SettingsValues& settings, QString programFolder)
    : lists(m_lists.lists), m_ui(ui), m_settings(settings),
      m_connection(ui, settings, m_notify, std::move(programFolder),
                   StoreConnection::Reopening{[this] { afterReopen(); }, [this] { m_caches.switchCachesOff(); }}),
      m_caches(ui, m_notify, m_connection), m_lists(ui, settings, m_notify, m_connection, AbortRequested),
      m_lookups(ui, m_connection, m_caches, m_lists.lists, AbortRequested),
      m_startupTask(AbortRequested) {
    m_startupTask.reportTo(m_ui, QStringLiteral("ZeichenDefinitionenLaden"));
}

DataStore::~DataStore() {
    // Running cache loads stop at their next row.
    m_caches.cancelLoads();
    waitForTasks();
    m_connection.close();
}

void DataStore::cancelTasks() {
    if (!m_startupTask.isFinished()) m_startupTask.cancel();
    m_caches.dictionaryLoader().cancel();
    m_caches.outlineLoader().cancel();
}

bool DataStore::waitForTasks(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return timeoutMs < 0 ? -1 : int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };
    for (TaskOwner* task : {&m_startupTask, &m_caches.dictionaryLoader(), &m_caches.outlineLoader()})
        if (!task->wait(left())) return false;
    return true;
}

bool DataStore::tasksRunning() const {
    return !m_startupTask.isFinished() || !m_caches.dictionaryLoader().isFinished() || !m_caches.outlineLoader().isFinished();
}

void DataStore::afterReopen() {
    // The old row numbers no longer hold, neither the dictionaries' nor those
    // the precomputed outlines are keyed by.
    m_caches.switchCachesOff();
    m_lookups.forgetReportedSystems();
    m_lists.WortverbindungenFuellen();
    m_notify([](StoreObserver& o) { o.emptyTransferCaches(); });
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

} // namespace qw::store
