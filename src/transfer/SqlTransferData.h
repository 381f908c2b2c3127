#pragma once

#include "transfer/TransferRun.h"

#include <QSet>

#include <mutex>

namespace qw::store {
class Database;
}

namespace qw::transfer {

// The run's data through the connection: the language codes of table
// Sprachen (read once) and the template rows of table Vorlagen.
class SqlTransferData : public TransferData {
public:
    explicit SqlTransferData(store::Database& db) : m_db(db) {}

    bool istSprache(const QString& code) override;
    Result<std::optional<VorlageZeile>> vorlage(const QString& key) override;

private:
    store::Database& m_db;
    std::mutex m_mutex;
    bool m_loaded = false;
    QSet<QString> m_sprachen;
};

} // namespace qw::transfer
