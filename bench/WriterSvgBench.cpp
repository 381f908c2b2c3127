#include "common/Constants.h"
#include "common/ScriptedUi.h"
#include "common/TextWidth.h"
#include "writers/WriterInput.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/common/WriterTables.h"
#include "writers/svg/SvgDocument.h"
#include "writers/svg/SvgKuerzen.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace qw;
using namespace qw::writers;

// A laid-out text of `words` words, 12 to a line and 8 lines to a
// paragraph, drawn from `outlines` distinct outlines.
WriterInput syntheticText(int words, int outlines) {
    WriterInput in;
    for (int i = 0; i < outlines; ++i) {
        TSVGStenoListeEintrag e;
        e.StenoKey = QStringLiteral("wort%1_##p0_##1").arg(i);
        e.NeueID = i + 1;
        e.BreiteN = 30;
        e.BreiteW = 25;
        e.Kurve = QStringLiteral("m 1.00,47.50 c 4.00,-20.00 10.00,-20.00 14.00,0.00 c 3.00,10.00 8.00,10.00 12.00,0.00"
                                 "|idrf m 3.00,40.00 c 1.00,1.00 2.00,2.00 3.50,3.25");
        in.stenoListe.push_back(e);
    }
    in.svgStenoListe = svgStenoListeOf(in.stenoListe);
    int placed = 0;
    while (placed < words) {
        StenogrammAbsatz para;
        for (int l = 0; l < 8 && placed < words; ++l) {
            StenogrammZeile line;
            for (int k = 0; k < 12 && placed < words; ++k, ++placed) {
                clsStenogrammWort w;
                w.KeyStenogrammListe = in.stenoListe[size_t(placed * 7919 % outlines)].StenoKey;
                w.Text = QStringLiteral("wort");
                w.Xpos = float(1 + k * 55);
                w.Breite = 30;
                w.LinieG = true;
                w.LinieH = k == 0 && l % 2 == 0;
                w.FussZ = true;
                line.push_back(w);
            }
            para.push_back(std::move(line));
        }
        in.absaetze.push_back(std::move(para));
    }
    return in;
}

void BM_SvgDocument(benchmark::State& state) {
    const int words = int(state.range(0));
    auto row = readPageTemplateFromFile(QDir(QStringLiteral(QW_BENCH_PROGRAM_DIR)).filePath(DataFileName),
                                        QStringLiteral("A4_1SeiteH"));
    if (!row.ok() || !row.value() || !arialMeasurer()) {
        state.SkipWithError("bundled data file or Arial metrics missing");
        return;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    const WriterInput base = syntheticText(words, 2000);
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriterInput in = base;
        in.vorlage = row.value();
        in.ui = &ui;
        in.measurer = arialMeasurer();
        in.clean = [](const QString& t, int mode) { return basicTextBereinigen(t, mode); };
        in.outputFolder = dir.path();
        in.settings.CreatorCaption = QStringLiteral("Quillwerk [2026-12-27]");
        in.settings.CreatorByLine = QStringLiteral("by Quorvald");
        ui.clear();
        state.ResumeTiming();
        const WriterOutcome out = TextUebertragenSVG(in);
        if (!out.written) {
            state.SkipWithError("the SVG was not written");
            return;
        }
        bytes = QFileInfo(out.file).size();
    }
    state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SvgDocument)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SvgKuerzen(benchmark::State& state) {
    const QString group = QStringLiteral("m 10.00,5.50 c 0.50,-0.25 1.00,2.00 3.00,4.00 c 2.10,-1.30 4.00,-2.00 6.50,0.00");
    for (auto _ : state) {
        QString t = group;
        SvgKuerzen(t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_SvgKuerzen);

} // namespace
