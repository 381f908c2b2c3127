#pragma once

// A whole transfer on a copy of the bundled data, with the time of every
// step taken: what the transfer benchmarks share.

#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "common/Constants.h"
#include "transfer/StandardStages.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace qw::transfer::bench {

// A text of about `words` words: the prose lines of the layout's sample
// text (justified, centred, right-aligned, tabs, parallel text, compounds
// split at the line end) repeated.
inline QString sampleText(int words) {
    auto text = leseTextdatei(QStringLiteral(QW_BENCH_SOURCE_DIR "/tests/transfer/data/beispiel.qw"));
    if (!text.ok()) return QString();
    QStringList lines;
    for (const QString& line : memoZeilen(text.value()))
        if (!line.contains(QStringLiteral("&&ns")) && !line.contains(QStringLiteral("&&gv")) &&
            !line.contains(QStringLiteral("&&x")))
            lines << line;
    QStringList out;
    int n = 0;
    while (n < words) {
        for (const QString& line : lines) {
            out << line;
            for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!token.startsWith(QStringLiteral("&&"))) ++n;
            if (n >= words) break;
        }
    }
    return out.join(QStringLiteral("\r\n"));
}

struct Kit {
    QTemporaryDir dir;
    QString folder;
    ScriptedUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
    bool ok = false;
    // Milliseconds per step name, summed over the runs.
    std::map<QString, double> ms;
    // Whether run() hands back the run's buffer.
    bool pufferBehalten = false;

    Kit() {
        folder = dir.path() + QStringLiteral("/Programm/");
        QDir().mkpath(folder);
        for (const QString& name : {DataFileName, MainDictionaryFileName, UserDictionaryFileName})
            if (!QFile::copy(QDir(QStringLiteral(QW_BENCH_SEED_DIR)).filePath(name), folder + name)) return;
        ui.allowDefaultAnswers(true);
        store = std::make_unique<store::DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        if (!store->DatabasesOpen()) return;
        store->ZeichenDefinitionenLaden();
        ok = !store->startupState().anyFlag();
    }

    // A stage timed under its name.
    template <typename R, typename... Args>
    void timed(const char* name, std::function<R(Args...)>& fn) {
        if (!fn) return;
        fn = [this, name, inner = fn](Args... args) {
            QElapsedTimer t;
            t.start();
            R r = inner(std::forward<Args>(args)...);
            ms[QString::fromLatin1(name)] += double(t.nsecsElapsed()) / 1e6;
            return r;
        };
    }

    // The program's steps, each timed under its name.
    TransferStages stages() {
        TransferStages s = standardStufen();
        timed("2 Kuerzel", s.abkuerzungenWaehlen);
        timed("3 Ketten", s.kettenUndVerbinden);
        timed("4 Textbreiten", s.textbreiten);
        timed("5 Stenogramme", s.kurvenBauen);
        timed("6 Zeilen", s.zeilenLayout);
        timed("7 Zaehlen+Breiten", s.verwendungZaehlen);
        timed("7 Zaehlen+Breiten", s.stichwortbreiten);
        timed("8 Tabelle", s.stenoListeTabelle);
        timed("9 Nummern", s.nummerieren);
        timed("SVG", s.svgSchreiben);
        timed("HTML", s.htmlSchreiben);
        timed("PDF", s.pdfSchreiben);
        timed("EPUB", s.epubSchreiben);
        return s;
    }

    // One run of the text on a fresh session (every step runs) or, with
    // session given, on that one.
    RunErgebnis run(const QString& text, TransferSettings::Ausgabe ausgabe, const TransferStages& stages,
                    TransferSession& session) {
        TransferMaskState state;
        state.memo = text;
        state.woerterOhneKuerzelIndex = 3;  // automatic outlines: no questions
        state.auslassungsZeichenIndex = 1;
        state.svgVorschau = false;
        StaticTransferMask mask(state);
        session.settings.setzeAusgabe(ausgabe);
        session.settings.MaskeTextUebertragen_auslesen(state, ui);
        session.settings.SvgVorschau = false;
        StandardStages data(*store);
        ui.clear();
        QElapsedTimer t;
        t.start();
        RunErgebnis r = TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, {}, dir.path(), pufferBehalten});
        ms[QStringLiteral("Lauf")] += double(t.nsecsElapsed()) / 1e6;
        return r;
    }
};

// Each iteration one whole run of text on a fresh session; false (with the
// benchmark's error set) when the data is missing or a run did not reach
// its end.
template <typename State>
bool freshRuns(State& state, Kit& kit, const QString& text, TransferSettings::Ausgabe ausgabe) {
    if (!kit.ok) {
        state.SkipWithError("bundled data missing");
        return false;
    }
    TransferStages stages = kit.stages();
    std::atomic<bool>& abort = kit.store->AbortRequested;
    for (auto _ : state) {
        state.PauseTiming();
        TransferSession session(abort);
        state.ResumeTiming();
        if (kit.run(text, ausgabe, stages, session).ende != RunEnde::Fertig) {
            state.SkipWithError("the transfer did not reach its end");
            return false;
        }
    }
    return true;
}

// The steps' shares of the whole runs, as benchmark counters; the part of a
// run no step took is checks, splitting (step 1) and the page template.
template <typename State>
void shares(State& state, const Kit& kit) {
    const double total = kit.ms.count(QStringLiteral("Lauf")) ? kit.ms.at(QStringLiteral("Lauf")) : 0;
    if (total <= 0) return;
    double steps = 0;
    for (const auto& [name, ms] : kit.ms) {
        if (name == QLatin1String("Lauf")) continue;
        steps += ms;
        state.counters[("%" + name).toStdString()] = 100.0 * ms / total;
    }
    state.counters["%1 Zerlegen+Pruefungen"] = 100.0 * (total - steps) / total;
}

} // namespace qw::transfer::bench
