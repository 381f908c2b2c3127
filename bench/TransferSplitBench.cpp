#include "transfer/TextSplitter.h"

#include <benchmark/benchmark.h>

namespace {

// A text of 100,000 words: German prose with punctuation, numbers, notes,
// own levels, literal text and control codes, 12 words to a paragraph.
QString sampleText(int words) {
    const QStringList pool = {
        QStringLiteral("Die"),      QStringLiteral("Kurzschrift"), QStringLiteral("ist"),      QStringLiteral("eine"),
        QStringLiteral("Schrift,"), QStringLiteral("die"),         QStringLiteral("schneller"), QStringLiteral("geht's"),
        QStringLiteral("als"),      QStringLiteral("Langschrift."), QStringLiteral("Haus-Tür"), QStringLiteral("„Zitat“"),
        QStringLiteral("²Stufe"),   QStringLiteral("Haus[[Gebäude]]"), QStringLiteral("3-fach"), QStringLiteral("{{ABC}}"),
        QStringLiteral("&&fa"),     QStringLiteral("fett"),        QStringLiteral("&&fe"),     QStringLiteral("Straße"),
        QStringLiteral("1984"),     QStringLiteral("Übung!"),      QStringLiteral("Wörter"),   QStringLiteral("z. B."),
    };
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w % 12 == 0 && w > 0) text += QStringLiteral("\r\n");
        else if (w > 0) text += QLatin1Char(' ');
        if (w % 240 == 0) text += QStringLiteral("&&am &&lg=0 ");
        text += pool[w % pool.size()];
    }
    return text;
}

void BM_TextZerlegen100kWords(benchmark::State& state) {
    const QStringList lines = qw::transfer::memoZeilen(sampleText(100000));
    qw::transfer::SplitZustand warm;
    const auto first = qw::transfer::TextZerlegen(lines, QStringLiteral("deu"), QStringLiteral("deu"), warm, {});
    const auto parts = qw::transfer::teileGesamt(first);
    if (first.size() != size_t(lines.size()) || parts < 100000) {
        state.SkipWithError("sample text did not split as expected");
        return;
    }
    for (auto _ : state) {
        qw::transfer::SplitZustand z;
        benchmark::DoNotOptimize(qw::transfer::TextZerlegen(lines, QStringLiteral("deu"), QStringLiteral("deu"), z, {}));
    }
    state.counters["parts"] = double(parts);
    state.counters["parts_per_second"] =
        benchmark::Counter(double(parts) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextZerlegen100kWords)->Unit(benchmark::kMillisecond);

} // namespace
