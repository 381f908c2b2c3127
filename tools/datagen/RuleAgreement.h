#pragma once

#include "DictionarySource.h"

#include "wordsearch/RuleWriter.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qw::datagen {

// The rule writer's tables from the seed dictionary's rows.
wordsearch::RuleTables ruleTablesFromSeed(const std::vector<DictionaryEntry>& entries, const QSet<QString>& lexicon = {});

// The folded forms of a word list file and of the seed's headwords: the rule
// writer's lexicon for compounds. An unreadable list gives the seed's alone.
QSet<QString> ruleLexicon(const QString& wordList, const std::vector<DictionaryEntry>& entries);

struct AgreementResult {
    int compared = 0;
    int reproduced = 0;
    QStringList disagreements;  // "headword <TAB> seed <TAB> rules <TAB> reason"
};

// How many hand-written level-1 word rows (the Kürzel list, digits and
// punctuation left aside; forms of Kürzel stems counted) the rule writer reproduces with the row itself left out.
// reasons: headword -> why the rule and the seed differ (data/rules).
AgreementResult ruleAgreement(const std::vector<DictionaryEntry>& entries, const QHash<QString, QString>& reasons,
                              const QSet<QString>& lexicon = {});

// Reads "headword <TAB> reason" lines; "#" starts a comment.
QHash<QString, QString> readAgreementReasons(const QString& path);

// Whitespace folded, so "a  b" and "a b" compare equal.
QString comparableCode(const QString& code);

} // namespace qw::datagen
