/*
 * Answers a transfer run's questions from the data store, with language codes and the joining
 * limit read from its list and settings, and a template row queried through a connection whose
 * failures come back in the Result.
 */
#include "transfer/StoreTransferData.h"

#include "store/DataStore.h"
#include "store/TemplateQueries.h"

#include <algorithm>

namespace qw::transfer {

bool StoreTransferData::istSprache(const QString& code) { return m_store.lists.LanguageDictionary.contains(code); }

int StoreTransferData::wortVerbindungen() { return std::clamp(m_store.settings().EinstWortVerbindungen, 2, 9); }

Result<std::optional<VorlageZeile>> StoreTransferData::vorlage(const QString& key) {
    using R = Result<std::optional<VorlageZeile>>;
    if (!m_store.ensureOpen()) return R::failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    store::DataStore::Connection db = m_store.connection();
    if (!db) return R::failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    auto box = store::readTemplateBox(*db, key);
    if (!box.ok()) return R::failure(box.error());
    // A key without a row is a success holding an empty optional, not a failure.
    std::optional<VorlageZeile> row;
    if (const auto& b = box.value()) row = VorlageZeile{b->Vorlage, b->BoxBreite, b->BoxHoehe, b->Zeile1Y};
    return row;
}

} // namespace qw::transfer
