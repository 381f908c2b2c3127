#include "wordsearch/FoldedWords.h"

#include "wordsearch/RuleWriter.h"

#include <QHashFunctions>

#include <iterator>

namespace qw::wordsearch {

namespace {

// A word's hash, its bits mixed so that neighbouring words spread over the
// table; never 0, which marks a free slot.
std::uint32_t hashOf(QStringView w) {
    const auto h = std::uint32_t((quint64(qHash(w)) * 0x9E3779B97F4A7C15ull) >> 32);
    return h ? h : 1;
}

} // namespace

void FoldedWords::add(const QString& word) { keep(RuleWriter::fold(word)); }

namespace {

// A letter of U+00C0 to U+00FF as the rule writer folds it (lower case,
// accents dropped); 0 for one that folds the word to nothing.
char16_t foldLatin1(char16_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;  // the upper case letters
    switch (c) {
    case u'á': case u'à': case u'â': case u'ã': case u'å': return u'a';
    case u'é': case u'è': case u'ê': case u'ë': return u'e';
    case u'í': case u'ì': case u'î': case u'ï': return u'i';
    case u'ó': case u'ò': case u'ô': case u'õ': return u'o';
    case u'ú': case u'ù': case u'û': return u'u';
    case u'ç': return u'z';
    case u'ñ': return u'n';
    case u'ä': case u'ö': case u'ü': case u'ß': return c;
    default: return 0;
    }
}

} // namespace

void FoldedWords::add(QUtf8StringView word) {
    // ASCII and the two-byte letters of Latin-1 are folded in place; any
    // other character takes the rule writer's way.
    char16_t folded[64];
    const char* d = word.data();
    const qsizetype n = word.size();
    qsizetype m = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(d[i]);
        char16_t f;
        if (c >= 'A' && c <= 'Z') {
            f = char16_t(c - 'A' + 'a');
        } else if (c >= 'a' && c <= 'z') {
            f = char16_t(c);
        } else if (c < 0x80) {
            return;  // no letter: folds to nothing
        } else if (c == 0xC3 && i + 1 < n && (uchar(d[i + 1]) & 0xC0) == 0x80) {
            f = foldLatin1(char16_t(0xC0 | (uchar(d[++i]) & 0x3F)));
            if (f == 0) return;
        } else {
            return add(word.toString());
        }
        if (m == qsizetype(std::size(folded))) return add(word.toString());
        folded[m++] = f;
    }
    keep(QStringView(folded, m));
}

void FoldedWords::keep(QStringView w) {
    if (w.size() < 3) return;
    for (QChar c : w)
        if (c.unicode() > 0xFF) return;  // not a folded form
    const std::uint32_t h = hashOf(w);
    if (find(w, h)) return;
    if (2 * (size() + 1) > qsizetype(m_slots.size())) grow();
    const qsizetype at = m_text.size();
    m_text.resize(at + w.size());
    for (qsizetype i = 0; i < w.size(); ++i) m_text[at + i] = char(w[i].unicode());
    m_starts.push_back(std::uint32_t(m_text.size()));
    place(m_slots, h, std::uint32_t(size() - 1));
}

bool FoldedWords::contains(QStringView folded) const { return find(folded, hashOf(folded)); }

bool FoldedWords::find(QStringView w, std::uint32_t h) const {
    if (m_slots.empty()) return false;
    const size_t mask = m_slots.size() - 1;
    for (size_t s = h & mask; m_slots[s] != 0; s = (s + 1) & mask)
        if (std::uint32_t(m_slots[s] >> 32) == h && at(std::uint32_t(m_slots[s])) == w) return true;
    return false;
}

void FoldedWords::place(std::vector<std::uint64_t>& table, std::uint32_t h, std::uint32_t index) {
    const size_t mask = table.size() - 1;
    size_t s = h & mask;
    while (table[s] != 0) s = (s + 1) & mask;
    table[s] = (std::uint64_t(h) << 32) | index;
}

void FoldedWords::grow() { rehash(m_slots.empty() ? 4096 : 4 * m_slots.size()); }

void FoldedWords::rehash(size_t anzahl) {
    std::vector<std::uint64_t> table(anzahl, 0);
    for (std::uint64_t slot : m_slots)
        if (slot != 0) place(table, std::uint32_t(slot >> 32), std::uint32_t(slot));
    m_slots.swap(table);
}

void FoldedWords::squeeze() {
    m_text.squeeze();
    m_starts.shrink_to_fit();
    // The smallest table that stays at most three quarters full: the set
    // is only read from now on, and a lookup still takes few probes.
    size_t anzahl = 4096;
    while (3 * anzahl < 4 * size_t(size())) anzahl *= 2;
    if (anzahl < m_slots.size()) rehash(anzahl);
}

} // namespace qw::wordsearch
