#include "transfer/SqlTransferData.h"

#include "store/Database.h"

namespace qw::transfer {

bool SqlTransferData::istSprache(const QString& code) {
    std::lock_guard l(m_mutex);
    if (!m_loaded) {
        auto q = m_db.prepare(QStringLiteral("SELECT ID FROM Sprachen"));
        QSet<QString> codes;
        while (q.step()) codes.insert(q.text("ID"));
        if (q.succeeded()) {
            m_sprachen = std::move(codes);
            m_loaded = true;
        }
    }
    return m_sprachen.contains(code);
}

Result<std::optional<VorlageZeile>> SqlTransferData::vorlage(const QString& key) {
    auto q = m_db.prepare(QStringLiteral(
        "SELECT Vorlage, BoxBreite, BoxHoehe, Zeile1Y FROM Vorlagen WHERE Vorlage = :vorlage ORDER BY Vorlage"));
    q.bind(":vorlage", key);
    std::optional<VorlageZeile> row;
    if (q.step()) row = VorlageZeile{q.text("Vorlage"), q.real("BoxBreite"), q.real("BoxHoehe"), q.real("Zeile1Y")};
    if (!q.succeeded()) return Result<std::optional<VorlageZeile>>::failure(q.error());
    return row;
}

} // namespace qw::transfer
