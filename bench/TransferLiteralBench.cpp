// A whole transfer of one sentence holding a long literal token ("{{" with
// hex characters "}}"), up to the used-outline table: the layout splits the
// token at the line's end, every sign of it kept.

#include "TransferBenchKit.h"

#include <benchmark/benchmark.h>

namespace {

using namespace qw::transfer;
using namespace qw::transfer::bench;

QString literalSentence(int length) {
    QString hex;
    hex.reserve(length);
    quint32 x = 2463534242u;
    for (int i = 0; i < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        hex += QLatin1Char("0123456789abcdef"[x & 15u]);
    }
    return QStringLiteral("Ein Wert: {{") + hex + QStringLiteral("}} Ende.");
}

void BM_TransferLongLiteral(benchmark::State& state) {
    Kit kit;
    if (!freshRuns(state, kit, literalSentence(int(state.range(0))), TransferSettings::Ausgabe::Vorschau)) return;
    state.counters["characters"] = double(state.range(0));
    shares(state, kit);
}
BENCHMARK(BM_TransferLongLiteral)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
