#include "WriterBenchKit.h"

#include "common/Constants.h"
#include "store/TemplateQueries.h"
#include "support/doubles/ScriptedUi.h"
#include "writers/WriterDocument.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/epub/EpubBook.h"
#include "writers/html/HtmlPage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace qw;
using namespace qw::writers;
using namespace qw::writers::bench;

// A text as the reflowing writers get it: one line per paragraph of 60
// words with kerning margins, a heading every 10 paragraphs, a section
// every 100, drawn from `outlines` distinct outlines.
WriterDocument reflowingText(int words, int outlines) {
    WriterDocument in;
    addOutlines(in, outlines, false);
    int placed = 0;
    for (int p = 0; placed < words; ++p) {
        StenogrammZeile line;
        for (int k = 0; k < 60 && placed < words; ++k, ++placed) {
            clsStenogrammWort w;
            w.KeyStenogrammListe = placedKey(in, placed);
            w.Breite = 30;
            w.LinieG = true;
            w.MarginRechts = -float(placed % 40) / 10;
            if (k == 0) {
                w.Sektion = p > 0 && p % 100 == 0;
                w.Glied = p % 10 == 0;
                w.GliedText = QStringLiteral("Kapitel_%1").arg(p / 10);
                w.GliedZahl = p % 30 == 0 ? 0 : 1;
            }
            line.push_back(w);
        }
        in.absaetze.push_back({std::move(line)});
    }
    return in;
}

template <Writer Write>
void runWriter(benchmark::State& state) {
    const int words = int(state.range(0));
    auto row = store::readPageTemplateFromFile(QDir(QStringLiteral(QW_BENCH_SEED_DIR)).filePath(DataFileName),
                                        QStringLiteral("A4_1SeiteH"));
    if (!row.ok() || !row.value()) {
        state.SkipWithError("bundled data file missing");
        return;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    const WriterDocument base = reflowingText(words, 2000);
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriterDocument in = base;
        in.vorlage = row.value();
        in.ui = &ui;
        in.clean = [](const QString& t, int mode) { return basicTextBereinigen(t, mode); };
        in.outputFolder = dir.path();
        in.settings.HtmlNichtOeffnen = true;
        in.settings.EpubWaitMs = 0;
        ui.clear();
        state.ResumeTiming();
        const WriterOutcome out = Write(in, WriterGlobals{});
        if (!out.written) {
            state.SkipWithError("the file was not written");
            return;
        }
        bytes = QFileInfo(out.file).size();
    }
    state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_HtmlPage(benchmark::State& state) { runWriter<&TextUebertragenHTML>(state); }
BENCHMARK(BM_HtmlPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EpubBook(benchmark::State& state) { runWriter<&TextUebertragenEPUB>(state); }
BENCHMARK(BM_EpubBook)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
