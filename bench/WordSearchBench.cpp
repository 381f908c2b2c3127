// The word search of long compounds on the bundled dictionaries, with the
// dictionary cache off and loaded: each search costs on the order of n²
// headword lookups for a text of n letters.
#include "common/Constants.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "wordsearch/WordSearch.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using qw::store::CacheState;
using qw::store::DataStore;

struct Bundled {
    QTemporaryDir dir;
    qw::ScriptedUi ui;
    qw::SettingsValues settings;
    std::unique_ptr<DataStore> store;
    bool ok = false;

    Bundled() {
        ui.allowDefaultAnswers(true);
        const QString folder = dir.path() + QLatin1Char('/');
        ok = true;
        for (const QString& name : {qw::DataFileName, qw::MainDictionaryFileName, qw::UserDictionaryFileName})
            ok = ok && QFile::copy(QStringLiteral(QW_BENCH_SEED_DIR "/") + name, folder + name);
        if (!ok) return;
        store = std::make_unique<DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        store->startStartupLoad();
        store->waitForTasks();
        ok = store->DatabasesOpen();
    }
};

Bundled& bundled() {
    static Bundled b;
    return b;
}

// Long compounds of 40 letters and more, none of them a headword.
const QString kWords[] = {
    QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitän"),
    QStringLiteral("Rindfleischetikettierungsüberwachungsaufgaben"),
    QStringLiteral("Grundstücksverkehrsgenehmigungszuständigkeit"),
    QStringLiteral("Kraftfahrzeughaftpflichtversicherungsbeitrag"),
};

void search(benchmark::State& state, bool cache) {
    Bundled& b = bundled();
    if (!b.ok) {
        state.SkipWithError("no bundled databases");
        return;
    }
    if (cache) {
        b.store->caches().SwitchCacheWBsClick(true);
        b.store->waitForTasks();
    } else {
        b.store->caches().SwitchCacheWBsClick(false);
    }
    std::atomic<bool> abort{false};
    size_t i = 0;
    for (auto _ : state) {
        qw::wordsearch::SuchAnfrage a;
        a.text = kWords[i++ % std::size(kWords)];
        a.sprache = QStringLiteral("deu");
        const auto r = qw::wordsearch::stichwortSuchen(*b.store, a, abort);
        benchmark::DoNotOptimize(r.vorschlag);
    }
}

void BM_WordSearchLongCompound_CacheOff(benchmark::State& state) { search(state, false); }
void BM_WordSearchLongCompound_CacheLoaded(benchmark::State& state) { search(state, true); }

BENCHMARK(BM_WordSearchLongCompound_CacheOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordSearchLongCompound_CacheLoaded)->Unit(benchmark::kMillisecond);

} // namespace
