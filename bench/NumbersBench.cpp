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

static void BM_ParseDouble(benchmark::State& state) {
    const QString text = QStringLiteral("-123.4567e-02");
    if (!qw::num::parseDouble(text)) {
        state.SkipWithError("sample does not parse");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(qw::num::parseDouble(text));
}
BENCHMARK(BM_ParseDouble);
