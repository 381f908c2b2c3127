#include "common/Numbers.h"

#include <benchmark/benchmark.h>

// Path texts are made of fixed two-decimal numbers; this is their cost.
static void BM_FixedTwoDecimals(benchmark::State& state) {
    double v = 12.345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qw::num::fixed(v, 2, qw::num::RoundMode::HalfEven));
        v += 0.01;
    }
}
BENCHMARK(BM_FixedTwoDecimals);

// The documents' numbers, appended as bytes the way the PDF writer does.
static void BM_FixedBytesTwoDecimals(benchmark::State& state) {
    const auto mode = qw::num::RoundMode(state.range(0));
    QByteArray out;
    double v = -312.345;
    for (auto _ : state) {
        out.clear();
        for (int i = 0; i < 64; ++i) {
            qw::num::appendFixed(out, v, 2, mode);
            out += ' ';
            v += 0.37;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_FixedBytesTwoDecimals)
    ->Arg(int(qw::num::RoundMode::HalfEven))
    ->Arg(int(qw::num::RoundMode::HalfAwayFromZero))
    ->Arg(int(qw::num::RoundMode::HalfAwayOn15Digits));

static void BM_ParseDouble(benchmark::State& state) {
    const QString text = QStringLiteral("-123.4567e-02");
    if (!qw::num::parseDouble(text)) {
        state.SkipWithError("sample does not parse");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qw::num::parseDouble(text));
}
BENCHMARK(BM_ParseDouble);
