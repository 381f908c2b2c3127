#include "common/Constants.h"
#include "common/ScriptedUi.h"
#include "common/TextWidth.h"
#include "writers/WriterInput.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/common/WriterTables.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/PdfTextOverlays.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace qw;
using namespace qw::writers;

// A laid-out text of `words` words, 12 to a line and 8 lines to a
// paragraph, drawn from `outlines` distinct outlines whose rows hold the
// engine's PDF paths.
WriterInput syntheticText(int words, int outlines) {
    WriterInput in;
    for (int i = 0; i < outlines; ++i) {
        TSVGStenoListeEintrag e;
        e.StenoKey = QStringLiteral("w\u00f6rt%1_##p%2_##1").arg(i).arg(i % 10 == 0 ? 1 : 0);
        e.NeueID = i + 1;
        e.BreiteN = 30;
        e.BreiteW = 25;
        e.Kurve = QStringLiteral("m 1.00,47.50 c 4.00,-20.00 10.00,-20.00 14.00,0.00 c 3.00,10.00 8.00,10.00 12.00,0.00"
                                 "|idrf m 3.00,40.00 c 1.00,1.00 2.00,2.00 3.50,3.25");
        e.KurvePDF = QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 1 0 m\n5 20 11 20 15 0 c 18 -10 23 -10 27 0 c \nS\n"
                                    "1 0 0 RG 3 7.5 m\n4 6.5 5 5.5 6.5 4.25 c \nS");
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
                w.Text = QStringLiteral("w\u00f6rt");
                w.Xpos = float(1 + k * 55);
                w.Breite = 30;
                w.LinieG = true;
                w.LinieH = k == 0 && l % 2 == 0;
                w.FussZ = true;
                w.AbsKontr = true;
                line.push_back(w);
            }
            para.push_back(std::move(line));
        }
        in.absaetze.push_back(std::move(para));
    }
    return in;
}

// The outlines get their overlays and the writer runs: what a PDF run does
// after the layout.
void BM_PdfDocument(benchmark::State& state) {
    const int words = int(state.range(0));
    const QString format = state.range(1) ? QStringLiteral("tolino_shine3H") : QStringLiteral("A4_1SeiteH");
    auto row = readPageTemplateFromFile(QDir(QStringLiteral(QW_BENCH_PROGRAM_DIR)).filePath(DataFileName), format);
    if (!row.ok() || !row.value() || !arialMeasurer()) {
        state.SkipWithError("bundled data file or Arial metrics missing");
        return;
    }
    QTemporaryDir dir;
    ScriptedUi ui;
    const WriterInput base = syntheticText(words, 2000);
    qint64 bytes = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriterInput in = base;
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
        const WriterOutcome out = TextUebertragenPDF(in);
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
