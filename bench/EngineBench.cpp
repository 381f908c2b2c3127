#include "engine/LineEndSplit.h"
#include "engine/OutlineBuilder.h"
#include "engine/PdfPath.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "support/FixtureCharacterSet.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace qw;
using namespace qw::engine;

namespace {

// Codes of 1 to 8 parts of the fixture character set.
const QStringList& benchCodes() {
    static const QStringList codes = {
        QStringLiteral("t"),
        QStringLiteral("t ed"),
        QStringLiteral("t ed nd"),
        QStringLiteral("rund t ber#&t"),
        QStringLiteral("k=3t ad rund#&komma"),
        QStringLiteral("aber nd t at#d o"),
        QStringLiteral("t ed#t at=d rund ber nd"),
        QStringLiteral("rund rund t+H d ber ud#t od"),
    };
    return codes;
}

const CharacterDefinitionCache& cache() {
    static const CharacterDefinitionCache c = test::fixtureCharacterCache();
    return c;
}

} // namespace

// Outlines built from their codes (path, width and margins), one thread.
static void BM_EngineBuildOutline(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    const QString code = benchCodes()[qsizetype(state.range(0) - 1)];
    QString text = code;
    EinWortType w;
    if (!builder.WoerterbuchZuKurve(w, text, 0, 0).ok() || builder.messages().count() > 0) {
        state.SkipWithError("code does not build cleanly");
        return;
    }
    for (auto _ : state) {
        text = code;
        builder.WoerterbuchZuKurve(w, text, 0, 0);
        benchmark::DoNotOptimize(w.Kurve.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(code.toStdString());
}
BENCHMARK(BM_EngineBuildOutline)->DenseRange(1, 8);

// The whole list once per iteration: outlines per second over codes of 1 to 8 parts.
static void BM_EngineBuildOutlineMix(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    EinWortType w;
    for (auto _ : state) {
        for (const QString& code : benchCodes()) {
            QString text = code;
            builder.WoerterbuchZuKurve(w, text, 0, 0);
            benchmark::DoNotOptimize(w.Kurve.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * benchCodes().size());
}
BENCHMARK(BM_EngineBuildOutlineMix);

// What the transfer does per outline it builds: build, boundaries, PDF path,
// envelope, kerning profile.
static void BM_EngineOutlineBuiltForLayout(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    const float versatz = KerningVersatzXBerechnen();
    MessageSink sink;
    for (auto _ : state) {
        for (const QString& code : benchCodes()) {
            QString text = code;
            EinWortType w;
            builder.WoerterbuchZuKurve(w, text, 3, 0);
            WortgrenzenFestlegen(w);
            KurvenZuPDF(w, 0, sink);
            WortWolkeBerechnen(w);
            KerningGrenzenNeuFestlegen(w, versatz);
            benchmark::DoNotOptimize(w.Kurve.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * benchCodes().size());
}
BENCHMARK(BM_EngineOutlineBuiltForLayout);

// The same outlines taken from the precomputed cache instead of built.
static void BM_EngineOutlineTakenFromCache(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    OutlineCurveCacheType entries;
    quint32 n = 0;
    for (const QString& code : benchCodes()) {
        auto entry = precomputedEntry(builder, code);
        if (!entry.ok()) {
            state.SkipWithError("no entry");
            return;
        }
        entries.insert(++n, entry.value());
    }
    const float versatz = KerningVersatzXBerechnen();
    MessageSink sink;
    for (auto _ : state) {
        for (quint32 i = 1; i <= n; ++i) {
            EinWortType w;
            QString extra;
            WbCacheZuKurve(w, benchCodes()[qsizetype(i - 1)], 3, 0, i, &extra, 0, entries, sink, nullptr);
            WortgrenzenFestlegen(w);
            WortWolkeBerechnen(w);
            KerningGrenzenNeuFestlegen(w, versatz);
            benchmark::DoNotOptimize(w.Kurve.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineOutlineTakenFromCache);

// Line-end split variants of the codes that have split points: built, and
// taken from the entries' extra fields.
static void BM_EngineSplitVariantsBuilt(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    const SplitSettings settings{0, false, KerningVersatzXBerechnen()};
    MessageSink sink;
    for (auto _ : state) {
        WortKurvenCacheType outlines;
        for (const QString& code : benchCodes())
            Worttrennung_fuer_Zeilenende(builder, code, 0, 0, code, 0, settings, outlines, sink);
        benchmark::DoNotOptimize(outlines.size());
    }
}
BENCHMARK(BM_EngineSplitVariantsBuilt);

static void BM_EngineSplitVariantsFromCache(benchmark::State& state) {
    OutlineBuilder builder(cache(), nullptr);
    QStringList extras;
    for (const QString& code : benchCodes()) {
        auto entry = precomputedEntry(builder, code);
        if (!entry.ok()) {
            state.SkipWithError("no entry");
            return;
        }
        extras << entry->section(QLatin1Char('$'), 4);
    }
    const SplitSettings settings{0, false, KerningVersatzXBerechnen()};
    MessageSink sink;
    for (auto _ : state) {
        WortKurvenCacheType outlines;
        EinWortType working;
        for (qsizetype i = 0; i < extras.size(); ++i)
            if (!extras[i].isEmpty())
                Worttrennung_aus_Cache_fuer_Zeilenende(benchCodes()[i], extras[i], 0, 0, benchCodes()[i], 0, working,
                                                       settings, outlines, sink);
        benchmark::DoNotOptimize(outlines.size());
    }
}
BENCHMARK(BM_EngineSplitVariantsFromCache);
