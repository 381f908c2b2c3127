#include "RuleAgreement.h"

#include "common/Files.h"

namespace qw::datagen {
namespace {

bool isWordRow(const DictionaryEntry& e) {
    // The Kürzel list itself is no rule's work; the forms of Kürzel stems are.
    return e.language == QLatin1String("deu") && e.levels[0] && e.note != QStringLiteral("Kürzel") &&
           !e.file.endsWith(QStringLiteral("kuerzel.tsv"));
}

std::vector<wordsearch::RuleTables::SeedRow> seedRows(const std::vector<DictionaryEntry>& entries, const DictionaryEntry* without) {
    std::vector<wordsearch::RuleTables::SeedRow> rows;
    rows.reserve(entries.size());
    for (const DictionaryEntry& e : entries) {
        if (e.language != QLatin1String("deu") || !e.levels[0]) continue;
        // the row left out keeps its note (the stem it names), not its code
        rows.push_back({e.headword, &e == without ? QString() : e.code, e.note});
    }
    return rows;
}

} // namespace

QString comparableCode(const QString& code) { return code.simplified(); }

wordsearch::RuleTables ruleTablesFromSeed(const std::vector<DictionaryEntry>& entries, const QSet<QString>& lexicon) {
    wordsearch::RuleTables t = wordsearch::RuleTables::fromSeed(seedRows(entries, nullptr));
    t.words = lexicon;
    return t;
}

QSet<QString> ruleLexicon(const QString& wordList, const std::vector<DictionaryEntry>& entries) {
    QSet<QString> words;
    if (!wordList.isEmpty())
        if (auto bytes = files::readAll(wordList); bytes.ok()) words = wordsearch::RuleWriter::lexicon(QString::fromUtf8(bytes.value()));
    QStringList headwords;
    for (const DictionaryEntry& e : entries) headwords << e.headword;
    words.unite(wordsearch::RuleWriter::lexicon(headwords));
    return words;
}

AgreementResult ruleAgreement(const std::vector<DictionaryEntry>& entries, const QHash<QString, QString>& reasons,
                              const QSet<QString>& lexicon) {
    AgreementResult r;
    const wordsearch::RuleWriter all(ruleTablesFromSeed(entries, lexicon));
    for (const DictionaryEntry& e : entries) {
        if (!isWordRow(e)) continue;
        ++r.compared;
        // A row noted with a Kürzel stem also feeds the tables: leave it out of them.
        const bool feeds = e.note.startsWith(QStringLiteral("Kürzel"));
        QString code;
        if (feeds) {
            wordsearch::RuleTables t = wordsearch::RuleTables::fromSeed(seedRows(entries, &e));
            t.words = lexicon;
            code = wordsearch::RuleWriter(std::move(t)).write(e.headword);
        } else {
            code = all.write(e.headword);
        }
        if (comparableCode(code) == comparableCode(e.code)) {
            ++r.reproduced;
            continue;
        }
        r.disagreements << QStringLiteral("%1\t%2\t%3\t%4")
                               .arg(e.headword, e.code, code.isEmpty() ? QStringLiteral("(none)") : code,
                                    reasons.value(e.headword, QStringLiteral("(no reason noted)")));
    }
    return r;
}

QHash<QString, QString> readAgreementReasons(const QString& path) {
    QHash<QString, QString> out;
    auto bytes = files::readAll(path);
    if (!bytes.ok()) return out;
    for (QString line : QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int tab = int(line.indexOf(QLatin1Char('\t')));
        if (tab <= 0) continue;
        out.insert(line.left(tab), line.mid(tab + 1).trimmed());
    }
    return out;
}

} // namespace qw::datagen
