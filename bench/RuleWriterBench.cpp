// The rule writer on real German prose (scripts/prose-corpus: Debian's
// documentation packages, markup stripped), and how many running words of
// that prose the bundled dictionaries have a row for.

#include "common/Constants.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "transfer/AbbreviationLookup.h"
#include "wordsearch/RuleWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <benchmark/benchmark.h>

namespace {

// The running words of the prose text, made once per bench run.
const QStringList& proseWords() {
    static const QStringList words = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("quillwerk-bench-prose.txt"));
        if (!QFile::exists(file))
            QProcess::execute(QStringLiteral(QW_BENCH_SOURCE_DIR "/scripts/prose-corpus"), {file});
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return QStringList();
        static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
        return QString::fromUtf8(f.readAll()).split(nonLetters, Qt::SkipEmptyParts);
    }();
    return words;
}

QStringList distinctForms() {
    QSet<QString> seen;
    QStringList out;
    for (const QString& w : proseWords())
        if (!seen.contains(w)) {
            seen.insert(w);
            out << w;
        }
    return out;
}

void BM_RuleWriterWordsPerSecond(benchmark::State& state) {
    const QStringList forms = distinctForms();
    if (forms.isEmpty()) {
        state.SkipWithError("no prose text (scripts/prose-corpus failed)");
        return;
    }
    const qw::wordsearch::RuleWriter writer;
    qint64 words = 0;
    for (auto _ : state) {
        for (const QString& w : forms) benchmark::DoNotOptimize(writer.write(w));
        words += forms.size();
    }
    state.counters["words_per_s"] = benchmark::Counter(double(words), benchmark::Counter::kIsRate);
    state.counters["forms"] = double(forms.size());
}
BENCHMARK(BM_RuleWriterWordsPerSecond)->Unit(benchmark::kMillisecond);

// The same with wngerman as the lexicon for compound parts, as the data build writes.
void BM_RuleWriterWithLexiconWordsPerSecond(benchmark::State& state) {
    const QStringList forms = distinctForms();
    QFile list(QStringLiteral("/usr/share/dict/ngerman"));
    if (forms.isEmpty() || !list.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no prose text or no wngerman");
        return;
    }
    qw::wordsearch::RuleTables tables;
    tables.words = qw::wordsearch::RuleWriter::lexicon(QString::fromUtf8(list.readAll()));
    const qw::wordsearch::RuleWriter writer(std::move(tables));
    qint64 words = 0;
    for (auto _ : state) {
        for (const QString& w : forms) benchmark::DoNotOptimize(writer.write(w));
        words += forms.size();
    }
    state.counters["words_per_s"] = benchmark::Counter(double(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RuleWriterWithLexiconWordsPerSecond)->Unit(benchmark::kMillisecond);

// Lower-case forms of a word list file, one a line.
QSet<QString> wordListForms(const QString& path) {
    QSet<QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out.insert(QString::fromUtf8(line.trimmed()).toLower());
    return out;
}

// The share of running words with a row in the user or the main dictionary,
// looked up as the transfer does (case forms included): of all running
// words, and of the German ones (without the words the English list of
// wamerican has and the German one lacks: commands and terms the
// documentation keeps in English).
void BM_DictionaryCoverageOfProse(benchmark::State& state) {
    const QStringList& words = proseWords();
    if (words.isEmpty()) {
        state.SkipWithError("no prose text (scripts/prose-corpus failed)");
        return;
    }
    qw::ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    qw::SettingsValues settings;
    qw::store::DataStore store(ui, settings, QStringLiteral(QW_BENCH_SEED_DIR "/"));
    store.DBsOeffnen();
    store.ZeichenDefinitionenLaden();
    if (!store.DatabasesOpen() || store.startupState().anyFlag()) {
        state.SkipWithError("the bundled databases cannot be opened");
        return;
    }
    const QSet<QString> english = wordListForms(QStringLiteral("/usr/share/dict/american-english"));
    const QSet<QString> german = wordListForms(QStringLiteral("/usr/share/dict/ngerman"));
    const std::atomic<bool> never{false};
    double share = 0, germanShare = 0;
    qint64 germanWords = 0;
    for (auto _ : state) {
        QHash<QString, bool> known;
        qint64 found = 0, germanFound = 0;
        germanWords = 0;
        for (const QString& w : words) {
            auto it = known.constFind(w);
            if (it == known.constEnd()) {
                const auto f = qw::transfer::abkuerzungenSuchen(
                    store, qw::transfer::Suche{w, QString(), 1, QStringLiteral("deu"), QString(), qw::transfer::Formen::Wortteil},
                    never);
                it = known.insert(w, !f.rows.isEmpty());
            }
            const QString l = w.toLower();
            const bool isGerman = !english.contains(l) || german.contains(l);
            if (isGerman) ++germanWords;
            if (*it) {
                ++found;
                if (isGerman) ++germanFound;
            }
        }
        share = 100.0 * double(found) / double(words.size());
        germanShare = germanWords ? 100.0 * double(germanFound) / double(germanWords) : 0;
    }
    state.counters["running_words"] = double(words.size());
    state.counters["covered_percent"] = share;
    if (!english.isEmpty()) {
        state.counters["german_words"] = double(germanWords);
        state.counters["german_covered_percent"] = germanShare;
    }
}
BENCHMARK(BM_DictionaryCoverageOfProse)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

namespace {

// The whole data build as `make` runs it (the generated part from wngerman
// included), and the size of the main dictionary it writes.
void BM_DataBuildWithGeneratedPart(benchmark::State& state) {
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(QW_BENCH_PROGRAM_DIR "/quillwerk-datagen"),
                {QStringLiteral("build"), QStringLiteral("--source"), QStringLiteral(QW_BENCH_SOURCE_DIR "/data"),
                 QStringLiteral("--iso"), QStringLiteral("/usr/share/iso-codes/json"), QStringLiteral("--iso-locale"),
                 QStringLiteral("/usr/share/locale/de/LC_MESSAGES"), QStringLiteral("--out"), out.path(),
                 QStringLiteral("--words"), QStringLiteral("/usr/share/dict/ngerman")});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("quillwerk-datagen build failed");
            return;
        }
    }
    state.counters["main_dictionary_MB"] =
        double(QFileInfo(QDir(out.path()).filePath(QStringLiteral("Stenografie_WB.db3"))).size()) / 1e6;
}
BENCHMARK(BM_DataBuildWithGeneratedPart)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
