#include "store/DataStore.h"

#include "store/StoreTask.h"

namespace qw::store {

DataStore::DataStore(UiPort& ui, SettingsValues& settings, QString programFolder)
    : lists(m_lists.lists), m_ui(ui), m_settings(settings),
      m_connection(ui, settings, m_notify, std::move(programFolder),
                   StoreConnection::Reopening{[this] { afterReopen(); }, [this] { m_caches.switchCachesOff(); }}),
      m_caches(ui, m_notify, m_connection, this), m_lists(ui, settings, m_notify, m_connection, AbortRequested),
      m_lookups(ui, m_connection, m_caches, m_lists.lists, AbortRequested) {}

DataStore::~DataStore() {
    // Running cache loads stop at their next row.
    m_caches.cancelLoads();
    waitForTasks();
    m_connection.close();
}

void DataStore::waitForTasks() {
    m_startupTask.waitForFinished();
    m_caches.dictionaryCacheTask().waitForFinished();
    m_caches.outlineCacheTask().waitForFinished();
    taskOrderAcquire(this);
}

void DataStore::afterReopen() {
    // The old row numbers no longer hold, neither the dictionaries' nor those
    // the precomputed outlines are keyed by.
    m_caches.switchCachesOff();
    m_lookups.forgetReportedSystems();
    m_lists.WortverbindungenFuellen();
    m_notify([](StoreObserver& o) { o.emptyTransferCaches(); });
}

QFuture<void> DataStore::startStartupLoad() {
    m_startupTask = runStoreTask(this, [this] { ZeichenDefinitionenLaden(); });
    return m_startupTask;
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
