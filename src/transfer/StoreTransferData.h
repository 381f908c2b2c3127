#pragma once

#include "transfer/TransferRun.h"

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

// The run's data from the data store: the language codes of the language
// list the start-up load filled, and the template rows of table Vorlagen
// through the store's connection.
class StoreTransferData : public TransferData {
public:
    explicit StoreTransferData(store::DataStore& store) : m_store(store) {}

    bool istSprache(const QString& code) override;
    Result<std::optional<VorlageZeile>> vorlage(const QString& key) override;
    int wortVerbindungen() override;

private:
    store::DataStore& m_store;
};

} // namespace qw::transfer
