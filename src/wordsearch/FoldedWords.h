#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <cstdint>
#include <vector>

namespace qw::wordsearch {

// A large set of word forms as the rule writer keys them (folded, at least
// three letters), kept in one Latin-1 text with a table of starts: no
// allocation per word, so a whole dictionary's headwords are read and let go
// quickly, and a byte a letter (a folded form has only a-z, ä, ö, ü and ß).
class FoldedWords {
public:
    // Folds the word and keeps it; a form that folds to nothing or to fewer
    // than three letters is left out.
    void add(const QString& word);
    // The same for a word's UTF-8 bytes; plain ASCII is folded in place.
    void add(QUtf8StringView word);
    // Whether the folded form is kept.
    bool contains(QStringView folded) const;
    qsizetype size() const { return qsizetype(m_starts.size()) - 1; }
    // Gives back the room kept for more words; for a set that is complete.
    void squeeze();

private:
    QLatin1StringView at(std::uint32_t i) const {
        return QLatin1StringView(m_text.constData() + m_starts[i], m_starts[i + 1] - m_starts[i]);
    }
    void keep(QStringView folded);
    bool find(QStringView folded, std::uint32_t hash) const;
    static void place(std::vector<std::uint64_t>& table, std::uint32_t hash, std::uint32_t index);
    void grow();
    void rehash(size_t anzahl);

    QByteArray m_text;
    std::vector<std::uint32_t> m_starts{0};  // word i is m_starts[i] .. m_starts[i + 1]
    // Open addressing: a word's hash (never 0) in the high half and its
    // index in the low half; 0 is a free slot.
    std::vector<std::uint64_t> m_slots;
};

} // namespace qw::wordsearch
