// A whole transfer of a 100,000-word text up to the used-outline table (no
// writer), with each step's share; and the same text again, which skips
// steps 1 to 5.

#include "TransferBenchKit.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace qw::transfer;
using namespace qw::transfer::bench;

void BM_TransferToLayout(benchmark::State& state) {
    Kit kit;
    const QString text = sampleText(int(state.range(0)));
    if (!kit.ok || text.isEmpty()) {
        state.SkipWithError("bundled data or sample text missing");
        return;
    }
    TransferStages stages = kit.stages();
    kit.pufferBehalten = true;
    std::atomic<bool>& abort = kit.store->AbortRequested;
    qsizetype placed = 0, outlines = 0, paragraphs = 0;
    double packedPerPart = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TransferSession session(abort);
        state.ResumeTiming();
        const RunErgebnis r = kit.run(text, TransferSettings::Ausgabe::Vorschau, stages, session);
        if (r.ende != RunEnde::Fertig) {
            state.SkipWithError("the transfer did not reach its end");
            return;
        }
        state.PauseTiming();
        placed = 0;
        for (const auto& p : r.puffer->StenogrammAbsaetze)
            for (const auto& l : p) placed += qsizetype(l.size());
        outlines = session.WortKurvenCache.size();
        paragraphs = qsizetype(r.puffer->StenogrammAbsaetze.size());
        packedPerPart = double(r.puffer->gepackt->belegt()) / double(std::max<qsizetype>(1, r.puffer->teileAnzahl()));
        state.ResumeTiming();
    }
    state.counters["words"] = double(placed);
    state.counters["outlines"] = double(outlines);
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["packed bytes/part"] = packedPerPart;
    state.counters["words/s"] = benchmark::Counter(double(placed), benchmark::Counter::kIsIterationInvariantRate);
    shares(state, kit);
}
BENCHMARK(BM_TransferToLayout)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The second output of the same text: layout, table and numbering only.
void BM_TransferToLayoutAgain(benchmark::State& state) {
    Kit kit;
    const QString text = sampleText(int(state.range(0)));
    if (!kit.ok || text.isEmpty()) {
        state.SkipWithError("bundled data or sample text missing");
        return;
    }
    TransferStages stages = kit.stages();
    TransferSession session(kit.store->AbortRequested);
    if (kit.run(text, TransferSettings::Ausgabe::Vorschau, stages, session).ende != RunEnde::Fertig) {
        state.SkipWithError("the transfer did not reach its end");
        return;
    }
    kit.ms.clear();
    for (auto _ : state) {
        if (kit.run(text, TransferSettings::Ausgabe::Vorschau, stages, session).ende != RunEnde::Fertig) {
            state.SkipWithError("the transfer did not reach its end");
            return;
        }
    }
    shares(state, kit);
}
BENCHMARK(BM_TransferToLayoutAgain)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
