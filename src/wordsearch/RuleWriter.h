#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Writes a German word form as a level-1 abbreviation code by the writing
// rules of the Verkehrsschrift: spelling simplified, consonant and cluster
// signs, vowels as joints of the sign after them, word-final vowels as point
// signs, the syllable signs ein/eit, prefix and suffix signs. Needs no
// database: the Kürzel knowledge comes in as plain tables.
namespace qw::wordsearch {

struct RuleTables {
    // Whole words with a Kürzel of their own (lower case -> code).
    QHash<QString, QString> kuerzel;
    // Stems of Kürzel whose inflected forms keep the Kürzel (lower case ->
    // code of the stem), e.g. "hatt" -> "t".
    std::vector<std::pair<QString, QString>> stems;
    // Known word forms (lower case), to find the parts of compounds; may be
    // empty (then a compound is written as one stem).
    QSet<QString> words;
    // Further known word forms, asked one by one with a form as the tables
    // key it (see fold); may be empty. Called from any thread the writer is.
    std::function<bool(QStringView)> knownWord;

    // One dictionary row as the seed writes it.
    struct SeedRow {
        QString headword;
        QString code;
        QString note;
    };
    // The tables from the seed's rows: rows noted "Kürzel" give the whole-word
    // Kürzel, rows noted "Kürzel STEM-" (or "Kürzel STEM") give the stem's
    // code, found by taking the rule-written ending off the code of a form's
    // row. A row without code only names its stem.
    static RuleTables fromSeed(const std::vector<SeedRow>& rows);
};

class RuleWriter {
public:
    explicit RuleWriter(RuleTables tables = {});

    // The code for one word form; empty when the rules cannot write it (a
    // digit, a character outside the German alphabet, no vowel).
    QString write(const QString& word) const;

    const RuleTables& tables() const { return m_tables; }

    // A word as the tables key it: lower case, accents folded; empty when a
    // character is no German letter.
    static QString fold(const QString& word);

    // The folded forms of a word list text, one form a line.
    static QSet<QString> lexicon(const QString& wordListText);
    // The folded forms of the words, as the tables key them.
    static QSet<QString> lexicon(const QStringList& words);

private:
    RuleTables m_tables;
};

// The rule writer's code for a word with the built-in rules only (no Kürzel
// tables); the word search shows it beside its proposal.
QString regelKuerzel(const QString& wort);

} // namespace qw::wordsearch
