#include "WriterBenchKit.h"

#include "common/Constants.h"
#include "store/TemplateQueries.h"
#include "support/doubles/ScriptedUi.h"
#include "common/TextWidth.h"
#include "writers/WriterDocument.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/PdfTextOverlays.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace qw;
using namespace qw::writers;
using namespace qw::writers::bench;

// The outlines get their overlays and the writer runs: what a PDF run does
// after the layout.
void BM_PdfDocument(benchmark::State& state) {
    const int words = int(state.range(0));
    const QString format = state.range(1) ? QStringLiteral("tolino_shine3H") : QStringLiteral("A4_1SeiteH");
    auto row = store::readPageTemplateFromFile(QDir(QStringLiteral(QW_BENCH_SEED_DIR)).filePath(DataFileName), format);
    if (!row.ok() || !row.value() || !arialMeasurer()) {
        state.SkipWithError("bundled data file or Arial metrics missing");
        return;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    const WriterDocument base = pagedText(words, 2000, true);
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriterDocument in = base;
        in.vorlage = row.value();
        in.settings.PageFormat = format;
        in.settings.Zeilenbreite = float(row.value()->BoxBreite);
        in.ui = &ui;
        in.measurer = arialMeasurer();
        in.clean = [](const QString& t, int mode) { return basicTextBereinigen(t, mode); };
        in.outputFolder = dir.path();
        in.settings.CreatorCaption = QStringLiteral("Quillwerk [2026-12-27]");
        in.settings.CreatorByLine = QStringLiteral("by Quorvald");
        ui.clear();
        state.ResumeTiming();
        pdfTextlagenZumischen(in);
        const WriterOutcome out = TextUebertragenPDF(in, WriterGlobals{});
        if (!out.written) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        state.PauseTiming();
        bytes = QFileInfo(out.file).size();
        auto file = QFile(out.file);
        pages = 0;
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray all = file.readAll();
            const qsizetype at = all.indexOf("/Count ", all.indexOf("/Type/Pages"));
            pages = all.mid(at + 7, 12).split('>').front().toInt();
        }
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["words/s"] = benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PdfDocument)->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

} // namespace
