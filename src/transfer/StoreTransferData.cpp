#include "transfer/StoreTransferData.h"

#include "store/DataStore.h"

namespace qw::transfer {

bool StoreTransferData::istSprache(const QString& code) { return m_store.lists.LanguageDictionary.contains(code); }

Result<std::optional<VorlageZeile>> StoreTransferData::vorlage(const QString& key) {
    using R = Result<std::optional<VorlageZeile>>;
    if (!m_store.ensureOpen()) return R::failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    store::DataStore::Connection db = m_store.connection();
    if (!db) return R::failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    store::Statement q = db->prepare(QStringLiteral(
        "SELECT Vorlage, BoxBreite, BoxHoehe, Zeile1Y FROM Vorlagen WHERE Vorlage = :vorlage ORDER BY Vorlage"));
    q.bind(":vorlage", key);
    std::optional<VorlageZeile> row;
    if (q.step()) row = VorlageZeile{q.text("Vorlage"), q.real("BoxBreite"), q.real("BoxHoehe"), q.real("Zeile1Y")};
    if (!q.succeeded()) return R::failure(q.error());
    return row;
}

} // namespace qw::transfer
