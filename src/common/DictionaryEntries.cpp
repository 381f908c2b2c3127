#include "common/DictionaryEntries.h"

namespace qw {

bool OutlineRowCache::add(quint32 h, int n, const TDictWBKuerzelEintrag& row) {
    if (n < 0 || n >= MaxRowsPerHeadword) return false;
    if (h < KeyedHeadwordLimit) {
        const quint32 key = h + KeyOffset(n);
        if (m_keyed.contains(key)) return false;
        m_keyed.insert(key, row);
        return true;
    }
    QVector<TDictWBKuerzelEintrag>& rows = m_large[h];
    if (n != rows.size()) return false;
    rows.append(row);
    return true;
}

const TDictWBKuerzelEintrag* OutlineRowCache::find(quint32 h, int n) const {
    if (n < 0 || n >= MaxRowsPerHeadword) return nullptr;
    if (h < KeyedHeadwordLimit) {
        const auto it = m_keyed.constFind(h + KeyOffset(n));
        return it == m_keyed.constEnd() ? nullptr : &it.value();
    }
    const auto it = m_large.constFind(h);
    if (it == m_large.constEnd() || n >= it->size()) return nullptr;
    return &(*it)[n];
}

void OutlineRowCache::removeHeadword(quint32 h) {
    if (h < KeyedHeadwordLimit) {
        for (int n = 0; n < MaxRowsPerHeadword; ++n) m_keyed.remove(h + KeyOffset(n));
    } else {
        m_large.remove(h);
    }
}

QVector<int> OutlineRowCache::replaceRows(quint32 h, const QVector<TDictWBKuerzelEintrag>& rows) {
    removeHeadword(h);
    QVector<int> rejected;
    for (int n = 0; n < rows.size(); ++n)
        if (!add(h, n, rows[n])) rejected.append(n);
    return rejected;
}

qsizetype OutlineRowCache::size() const {
    qsizetype n = m_keyed.size();
    for (const auto& rows : m_large) n += rows.size();
    return n;
}

void OutlineRowCache::clear() {
    m_keyed.clear();
    m_large.clear();
}

void OutlineRowCache::squeeze() {
    m_keyed.squeeze();
    m_large.squeeze();
}

} // namespace qw
