// A whole transfer of German prose in automatic mode: about 400,000 words
// with some 45,000 distinct forms from Debian's documentation packages,
// made by scripts/prose-corpus on the first run (not part of the sources;
// QW_PROSE_TEXT names another file). Words per second for the whole run
// and for each step, per format.

#include "TransferBenchKit.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>

namespace {

using namespace qw::transfer;
using namespace qw::transfer::bench;

QString proseFile() {
    const QString given = qEnvironmentVariable("QW_PROSE_TEXT");
    if (!given.isEmpty()) return given;
    const QString made = QStringLiteral(QW_BENCH_PROGRAM_DIR "/../prose.txt");
    if (QFileInfo::exists(made)) return made;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(QW_BENCH_SOURCE_DIR "/scripts/prose-corpus"), {made});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) return QString();
    return made;
}

int wordCount(const QString& text) {
    int n = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        for (const QStringView token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!token.trimmed().isEmpty()) ++n;
    return n;
}

void BM_TransferProse(benchmark::State& state) {
    const auto ausgabe = TransferSettings::Ausgabe(state.range(0));
    const QString file = proseFile();
    auto text = file.isEmpty() ? qw::Result<QString>::failure(QString()) : leseTextdatei(file);
    Kit kit;
    if (!kit.ok || !text.ok() || text.value().isEmpty()) {
        state.SkipWithError("bundled data or the prose text missing (scripts/prose-corpus)");
        return;
    }
    const int words = wordCount(text.value());
    TransferStages stages = kit.stages();
    for (auto _ : state) {
        state.PauseTiming();
        TransferSession session(kit.store->AbortRequested);
        state.ResumeTiming();
        const RunErgebnis r = kit.run(text.value(), ausgabe, stages, session);
        if (r.ende != RunEnde::Fertig || r.geschriebeneDateien.isEmpty()) {
            state.SkipWithError("the run did not write its file");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["words"] = words;
    for (const auto& [name, ms] : kit.ms) {
        if (ms <= 0) continue;
        const std::string label = name == QLatin1String("Lauf") ? "words/s" : "words/s " + name.toStdString();
        state.counters[label] = double(words) * runs / (ms / 1000.0);
    }
}
BENCHMARK(BM_TransferProse)
    ->ArgName("format")
    ->Arg(int(TransferSettings::Ausgabe::Pdf))
    ->Arg(int(TransferSettings::Ausgabe::Svg))
    ->Arg(int(TransferSettings::Ausgabe::Html))
    ->Arg(int(TransferSettings::Ausgabe::Epub))
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
