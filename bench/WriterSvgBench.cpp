#include "WriterBenchKit.h"

#include "common/Constants.h"
#include "store/TemplateQueries.h"
#include "support/doubles/ScriptedUi.h"
#include "common/TextWidth.h"
#include "writers/WriterDocument.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/svg/SvgDocument.h"
#include "writers/svg/SvgKuerzen.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace qw;
using namespace qw::writers;
using namespace qw::writers::bench;

void BM_SvgDocument(benchmark::State& state) {
    const int words = int(state.range(0));
    auto row = store::readPageTemplateFromFile(QDir(QStringLiteral(QW_BENCH_SEED_DIR)).filePath(DataFileName),
                                        QStringLiteral("A4_1SeiteH"));
    if (!row.ok() || !row.value() || !arialMeasurer()) {
        state.SkipWithError("bundled data file or Arial metrics missing");
        return;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    const WriterDocument base = pagedText(words, 2000, false);
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriterDocument in = base;
        in.vorlage = row.value();
        in.ui = &ui;
        in.measurer = arialMeasurer();
        in.clean = [](const QString& t, int mode) { return basicTextBereinigen(t, mode); };
        in.outputFolder = dir.path();
        in.settings.CreatorCaption = QStringLiteral("Quillwerk [2026-12-27]");
        in.settings.CreatorByLine = QStringLiteral("by Quorvald");
        ui.clear();
        state.ResumeTiming();
        const WriterOutcome out = TextUebertragenSVG(in, WriterGlobals{});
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
