// The user dictionary's exchange with the web app on the bundled main
// dictionary's words and codes: the notes phase of an import with 40,000
// notes, and a 1,000,000-record dictionary (355,894 headwords, 644,106 rows,
// 40,000 notes) exported and imported back into an empty one. Peak memory
// is measured whole-process: run one benchmark at a time under
// /usr/bin/time -v (--benchmark_filter=ExchangeImport1M).
#include "common/Constants.h"
#include "common/Files.h"
#include "store/Database.h"
#include "store/UserDictionaryExchange.h"
#include "support/doubles/ScriptedUi.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using qw::store::Database;

QString schema() {
    const auto text = qw::files::readAll(QStringLiteral(QW_BENCH_SOURCE_DIR "/data/schema/wb_custom.sql"));
    return text.ok() ? QString::fromUtf8(text.value()) : QString();
}

std::unique_ptr<Database> emptyDictionary(const QString& path) {
    QFile::remove(path);
    auto db = Database::open(path, Database::Mode::ReadWriteCreate);
    if (!db.ok() || !db.value()->exec(schema()).ok()) return nullptr;
    return std::move(db).value();
}

// The generated files, shared by the benchmarks of this file.
struct ExchangeFiles {
    QTemporaryDir dir;
    QString source, notes, exported, target;
    bool ok = false;

    ExchangeFiles() {
        source = dir.filePath(QStringLiteral("quelle.db3"));
        notes = dir.filePath(QStringLiteral("notizen.json"));
        exported = dir.filePath(QStringLiteral("Stenografie_WB_Custom.json"));
        target = dir.filePath(QStringLiteral("ziel.db3"));
        auto db = emptyDictionary(source);
        if (!db) return;
        const QString main = QStringLiteral(QW_BENCH_PROGRAM_DIR "/") + qw::MainDictionaryFileName;
        // Every word of the main dictionary with its code, a second code for
        // the first 288,212, and a note for each of the first 40,000.
        const QString sql = QStringLiteral(
            "ATTACH DATABASE '%1' AS haupt; BEGIN;"
            "INSERT INTO cuWB (lfd_Nr, Wort, Neu, Laenge) SELECT lfd_Nr, Wort, 0, length(Wort) FROM haupt.WB;"
            "INSERT INTO cuWBNotizen (lfd_Nr, Notiz) SELECT lfd_Nr, 'Wortfamilie von ' || Wort FROM haupt.WB "
            "WHERE lfd_Nr <= 40000;"
            "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache, "
            "Land, Region, Engine, KzID, Aenderung, StandardWB) SELECT lfd_Nr_WB, 0, 1, Stufe1, Stufe2, Stufe3, Kuerzel, "
            "Sprache, Land, Region, Engine, KzID, '2024-05-01 10:00:00', ' ' FROM haupt.WBKuerzel;"
            "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache, "
            "Land, Region, Engine, KzID, Aenderung, StandardWB) SELECT lfd_Nr_WB, 0, 1, 0, 0, -1, Kuerzel || ' .e', "
            "Sprache, Land, Region, Engine, hex(randomblob(6)), '2024-05-02 10:00:00', ' ' FROM haupt.WBKuerzel "
            "WHERE lfd_Nr_WB <= 288212;"
            "COMMIT; DETACH DATABASE haupt;")
                                .arg(main);
        if (!db->exec(sql).ok()) return;
        // The notes alone as a document.
        QByteArray doc = "{\"cuWBVersion\":[{\"A\":1,\"B\":\"2024-03-27\"}],\"cuWBNotizen\":[";
        auto st = db->prepare(QStringLiteral("SELECT lfd_Nr, Notiz FROM cuWBNotizen ORDER BY lfd_Nr"));
        for (bool first = true; st.step(); first = false)
            doc += (first ? "{\"A\":" : ",{\"A\":") + QByteArray::number(st.int64("lfd_Nr")) + ",\"B\":\"" +
                   st.text("Notiz").toUtf8() + "\"}";
        doc += "],\"cuWB\":[],\"cuWBKuerzel\":[]}";
        ok = qw::files::saveAtomically(notes, doc).ok() && qw::store::exportUserDictionary(*db, exported).ok();
    }
};

ExchangeFiles& files() {
    static ExchangeFiles f;
    return f;
}

void importInto(benchmark::State& state, const QString& document) {
    ExchangeFiles& f = files();
    if (!f.ok) {
        state.SkipWithError("the dictionary files could not be built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto db = emptyDictionary(f.target);
        qw::ScriptedUi ui;
        ui.allowDefaultAnswers(true);
        std::atomic<bool> abort{false};
        qw::store::ExchangeImportRun run{ui, abort, {}, {}, {}, {}, {}};
        state.ResumeTiming();
        auto doc = qw::store::readExchangeFile(document);
        if (!doc.ok() || !db) {
            state.SkipWithError("the document was refused");
            return;
        }
        const auto out = qw::store::importUserDictionary(*db, *doc.value(), run);
        if (!out.error.isEmpty() || out.phasesDone != 3) state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(out);
    }
}

void BM_ExchangeImportNotes40000(benchmark::State& state) { importInto(state, files().notes); }
BENCHMARK(BM_ExchangeImportNotes40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExchangeExport1M(benchmark::State& state) {
    ExchangeFiles& f = files();
    if (!f.ok) {
        state.SkipWithError("the dictionary files could not be built");
        return;
    }
    auto db = Database::open(f.source, Database::Mode::ReadOnly);
    for (auto _ : state) {
        const auto s = qw::store::exportUserDictionary(*db.value(), f.dir.filePath(QStringLiteral("nochmal.json")));
        if (!s.ok()) state.SkipWithError("the export failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(f.exported).size());
}
BENCHMARK(BM_ExchangeExport1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExchangeImport1M(benchmark::State& state) { importInto(state, files().exported); }
BENCHMARK(BM_ExchangeImport1M)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
