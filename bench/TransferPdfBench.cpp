// A whole transfer of a 100,000-word text to PDF: splitting, lookup,
// outlines, layout, the used-outline table and the PDF writer, with pages
// per second, file size and each step's share.

#include "TransferBenchKit.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>

namespace {

using namespace qw::transfer;
using namespace qw::transfer::bench;

int pageCount(const QString& pdf) {
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray all = file.readAll();
    const qsizetype at = all.indexOf("/Count ", all.indexOf("/Type/Pages"));
    return at < 0 ? 0 : all.mid(at + 7, 12).split('>').front().trimmed().toInt();
}

void BM_TransferToPdf(benchmark::State& state) {
    Kit kit;
    const QString text = sampleText(int(state.range(0)));
    if (!kit.ok || text.isEmpty()) {
        state.SkipWithError("bundled data or sample text missing");
        return;
    }
    TransferStages stages = kit.stages();
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TransferSession session(kit.store->AbortRequested);
        state.ResumeTiming();
        const RunErgebnis r = kit.run(text, TransferSettings::Ausgabe::Pdf, stages, session);
        if (r.ende != RunEnde::Fertig || r.geschriebeneDateien.isEmpty()) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        state.PauseTiming();
        pages = pageCount(r.geschriebeneDateien.last());
        bytes = QFileInfo(r.geschriebeneDateien.last()).size();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
    shares(state, kit);
}
BENCHMARK(BM_TransferToPdf)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
