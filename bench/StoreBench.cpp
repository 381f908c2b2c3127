// Headword lookups and abbreviation-row lists by statement and from the
// dictionary cache, and the cache load, on a generated dictionary of
// 100,000 headwords.
#include "common/Constants.h"
#include "common/Files.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

using qw::store::CacheState;
using qw::store::Database;
using qw::store::DataStore;

constexpr int kHeadwords = 100000;

bool buildFile(const QString& path, const QString& schema, const QString& sql) {
    auto db = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!db.ok()) return false;
    auto text = qw::files::readAll(QStringLiteral(QW_BENCH_SOURCE_DIR "/data/schema/") + schema);
    if (!text.ok() || !db.value()->exec(QString::fromUtf8(text.value())).ok()) return false;
    return sql.isEmpty() || db.value()->exec(sql).ok();
}

// One store on generated files, shared by all benchmarks of this file.
struct Dictionary {
    QTemporaryDir dir;
    qw::ScriptedUi ui;
    qw::SettingsValues settings;
    std::unique_ptr<DataStore> store;
    QStringList words;
    bool ok = false;

    Dictionary() {
        ui.allowDefaultAnswers(true);
        const QString folder = dir.path() + QLatin1Char('/');
        // Every headword has one to three rows, levels mixed.
        const QString main = QStringLiteral(
            "BEGIN;"
            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
            "INSERT INTO WB (lfd_Nr, Wort, Laenge) SELECT i, CASE WHEN i % 3 = 0 THEN 'Wort' ELSE 'wort' END || i, 8 FROM c;"
            "INSERT INTO WBKuerzel (lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel) SELECT lfd_Nr, -1, -1, 0, 'w-o-r-t' FROM WB;"
            "INSERT INTO WBKuerzel (lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel) SELECT lfd_Nr, 0, 0, -1, 'w-t' FROM WB "
            "WHERE lfd_Nr % 2 = 0;"
            "INSERT INTO WBKuerzel (lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) SELECT lfd_Nr, -1, 0, 0, 'w', "
            "'eng' FROM WB WHERE lfd_Nr % 5 = 0;"
            "COMMIT;")
                                 .arg(kHeadwords);
        ok = buildFile(folder + qw::DataFileName, QStringLiteral("daten.sql"), QString()) &&
             buildFile(folder + qw::MainDictionaryFileName, QStringLiteral("wb.sql"), main) &&
             buildFile(folder + qw::UserDictionaryFileName, QStringLiteral("wb_custom.sql"), QString());
        if (!ok) return;
        store = std::make_unique<DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        store->startStartupLoad();
        store->waitForTasks();
        ok = store->DatabasesOpen() && store->lists.WritingSystemDictionary.contains(1);
        for (int i = 1; i <= kHeadwords; ++i)
            words << (i % 3 == 0 ? QStringLiteral("Wort%1") : QStringLiteral("wort%1")).arg(i);
    }

    void cacheOff() { store->caches().SwitchCacheWBsClick(false); }
    void cacheOn() {
        if (store->caches().dictionaryCacheState() == CacheState::Loaded) return;
        store->caches().SwitchCacheWBsClick(true);
        store->waitForTasks();
    }
};

Dictionary& dictionary() {
    static Dictionary d;
    return d;
}

// A word part's lookup as the transfer makes it: both dictionaries, then the rows.
void lookUp(DataStore& store, const QString& word, benchmark::State& state) {
    qw::store::Treffer t;
    store.ImWBsuchen(QStringLiteral("cuWB"), word, t);
    if (!store.ImWBsuchen(QStringLiteral("WB"), word, t)) state.SkipWithError("word not found");
    qw::store::StenogrammListeAnfrage a;
    a.userHeadword = t.TrefferNrCust;
    a.mainHeadword = t.TrefferNrWB;
    a.language1 = QStringLiteral("deu");
    benchmark::DoNotOptimize(store.StenogrammListe(a));
}

void runLookups(benchmark::State& state, bool cached) {
    Dictionary& d = dictionary();
    if (!d.ok) {
        state.SkipWithError("cannot build the dictionary");
        return;
    }
    cached ? d.cacheOn() : d.cacheOff();
    int i = 0;
    for (auto _ : state) {
        lookUp(*d.store, d.words[(i * 7919) % kHeadwords], state);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_StoreLookupBySql(benchmark::State& state) { runLookups(state, false); }
void BM_StoreLookupFromCache(benchmark::State& state) { runLookups(state, true); }

void BM_StoreHeadwordOnly(benchmark::State& state) {
    Dictionary& d = dictionary();
    if (!d.ok) {
        state.SkipWithError("cannot build the dictionary");
        return;
    }
    state.range(0) ? d.cacheOn() : d.cacheOff();
    int i = 0;
    for (auto _ : state) {
        qw::store::Treffer t;
        benchmark::DoNotOptimize(d.store->ImWBsuchen(QStringLiteral("WB"), d.words[(i * 7919) % kHeadwords], t));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "cache" : "sql");
}

void BM_StoreDictionaryCacheLoad(benchmark::State& state) {
    Dictionary& d = dictionary();
    if (!d.ok) {
        state.SkipWithError("cannot build the dictionary");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d.cacheOff();
        state.ResumeTiming();
        d.cacheOn();
    }
    if (d.store->caches().dictionaryCacheState() != CacheState::Loaded) state.SkipWithError("cache not loaded");
    state.counters["headwords"] = kHeadwords;
}

} // namespace

BENCHMARK(BM_StoreLookupBySql);
BENCHMARK(BM_StoreLookupFromCache);
BENCHMARK(BM_StoreHeadwordOnly)->Arg(0)->Arg(1);
BENCHMARK(BM_StoreDictionaryCacheLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
