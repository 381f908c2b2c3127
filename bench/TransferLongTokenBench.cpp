// A whole transfer, up to the used-outline table and the preview's SVG, of
// one sentence holding one token of 10,000 characters of one kind: the
// layout splits it at the line's end, its second half stands on a line of
// its own. The time of one transfer and the peak of the process are what
// matter: a token of any kind is to take well under a second.

#include "TransferBenchKit.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace qw::transfer;
using namespace qw::transfer::bench;

struct Kind {
    const char* name;
    QString (*make)(int length);
};

// A fixed pseudo-random sequence, the same in every run.
struct Sequence {
    quint32 x = 2463534242u;
    quint32 next() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    }
};

QString repeated(const char* unit, int length) {
    QString s;
    const QString u = QString::fromUtf8(unit);
    while (s.size() < length) s += u;
    return s.left(length);
}

QString drawn(const char* alphabet, int length) {
    const QString a = QString::fromUtf8(alphabet);
    Sequence r;
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i) s += a[qsizetype(r.next() % quint32(a.size()))];
    return s;
}

const std::array<Kind, 8> kinds = {{
    {"letters and digits", [](int n) { return repeated("a1", n); }},
    {"hex digits", [](int n) { return drawn("0123456789abcdef", n); }},
    {"digits", [](int n) { return drawn("0123456789", n); }},
    {"letters", [](int n) { return repeated("Kurzschrift", n); }},
    {"punctuation", [](int n) { return drawn(".,;:!?-/()", n); }},
    {"umlauts and digits", [](int n) { return repeated("äöüß1", n); }},
    {"literal address", [](int n) { return QStringLiteral("{{") + drawn("abcdefghijklmnopqrstuvwxyz0123456789/.:-_", n - 4) + QStringLiteral("}}"); }},
    {"literal hex", [](int n) { return QStringLiteral("{{") + drawn("0123456789abcdef", n - 4) + QStringLiteral("}}"); }},
}};

void BM_TransferLongToken(benchmark::State& state) {
    Kit kit;
    const Kind& kind = kinds[size_t(state.range(0))];
    const QString text = QStringLiteral("Der Schlüssel lautet ") + kind.make(int(state.range(1))) +
                         QStringLiteral(" und steht am Ende der Zeile.");
    if (!freshRuns(state, kit, text, TransferSettings::Ausgabe::Svg)) return;
    state.SetLabel(kind.name);
    state.counters["characters"] = double(state.range(1));
    shares(state, kit);
}
BENCHMARK(BM_TransferLongToken)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {10000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
