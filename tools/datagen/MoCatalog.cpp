#include "MoCatalog.h"

#include <QFile>
#include <QtEndian>

namespace qw::datagen {

MoCatalog MoCatalog::load(const QString& path) {
    MoCatalog cat;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return cat;
    const QByteArray data = f.readAll();
    if (data.size() < 28) return cat;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const quint32 magic = qFromLittleEndian<quint32>(p);
    const bool little = magic == 0x950412deU;
    if (!little && qFromBigEndian<quint32>(p) != 0x950412deU) return cat;
    auto word = [&](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > data.size()) return 0;
        return little ? qFromLittleEndian<quint32>(p + at) : qFromBigEndian<quint32>(p + at);
    };
    const quint32 count = word(8), originals = word(12), translations = word(16);
    auto entry = [&](quint32 table, quint32 i) -> QByteArray {
        const quint32 len = word(qsizetype(table) + 8 * qsizetype(i));
        const quint32 off = word(qsizetype(table) + 8 * qsizetype(i) + 4);
        if (qsizetype(off) + len > data.size()) return QByteArray();
        return data.mid(off, len);
    };
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray id = entry(originals, i);
        const QByteArray tr = entry(translations, i);
        if (id.isEmpty() || tr.isEmpty()) continue;
        // Plural and context forms are not used by the reference names.
        if (id.contains('\0') || id.contains('\x04')) continue;
        cat.m_map.insert(QString::fromUtf8(id), QString::fromUtf8(tr));
    }
    return cat;
}

QString MoCatalog::translate(const QString& msgid) const { return m_map.value(msgid, msgid); }

} // namespace qw::datagen
