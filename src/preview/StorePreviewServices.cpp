#include "preview/StorePreviewServices.h"

#include "store/DataStore.h"

namespace qw::preview {

void useDataStore(PreviewServices& services, store::DataStore& store) {
    services.withDatabase = [&store](const std::function<void(store::Database&)>& body) {
        if (!store.ensureOpen()) return false;
        store::DataStore::Connection connection = store.connection();
        if (!connection) return false;
        body(*connection);
        return true;
    };
    services.TextBereinigenMarkup = [&store](const QString& text) {
        return store.TextBereinigen(text, store::CleanMode::Markup);
    };
    services.AbortRequested = &store.AbortRequested;
}

} // namespace qw::preview
