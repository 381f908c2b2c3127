#pragma once

#include "common/Result.h"
#include "transfer/RunBuffer.h"
#include "transfer/RunLookups.h"
#include "transfer/RunPlan.h"
#include "transfer/RunProgress.h"
#include "transfer/TransferSession.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace qw {
class UiPort;
}

namespace qw::transfer {

class TransferMask;

// What a stage may use of its run besides the data it is given: the UI
// port, the progress bars, the cancel flag and the main thread.
struct RunEnv {
    UiPort& ui;
    RunProgress& progress;
    std::atomic<bool>& AbortRequested;
    bool beendet = false;  // the shell shut down while the run waited for it

    bool aborted() const { return AbortRequested.load(); }
    // Runs fn on the main thread and waits for it. When the shell shuts
    // down, fn may not have run: the run is cancelled and false returned.
    bool onMain(const std::function<void()>& fn);
};

// The stages of a run after the splitting, each named with what it reads
// (const) and what it writes: the plan, the run's buffer, the session's
// outline caches and question, the lookups, the run's surroundings. A
// failure ends the run with its message; a stage that needs the user (a
// question) sets the cancel flag. An empty stage has nothing to do.
struct TransferStages {
    // Step 2: an abbreviation for every part.
    std::function<Status(const RunPlan&, RunBuffer&, OutlineCaches&, QuestionState&, RunLookups&, RunEnv&)>
        abkuerzungenWaehlen;
    // Step 3: word chains, joining a token's parts, use counts.
    std::function<Status(const RunPlan&, RunBuffer&, OutlineCaches&, RunLookups&, RunEnv&)> kettenUndVerbinden;
    // Step 4: plain-word widths.
    std::function<Status(OutlineCaches&, RunLookups&, RunEnv&)> textbreiten;
    // Step 5: outlines into WortKurvenCache.
    std::function<Status(const RunPlan&, const RunBuffer&, OutlineCaches&, RunLookups&, RunEnv&)> kurvenBauen;
    // Step 6: lines and pages; split halves are built as the lines need them.
    std::function<Status(const RunPlan&, RunBuffer&, OutlineCaches&, RunEnv&)> zeilenLayout;
    // Use counts of the placed outlines, and their number (the maximum of
    // steps 7 and 8).
    std::function<Status(RunBuffer&, RunEnv&)> verwendungZaehlen;
    std::function<int(const RunBuffer&)> verwendeteStenogramme;
    // Step 7: keyword widths.
    std::function<Status(RunBuffer&, RunLookups&, RunEnv&)> stichwortbreiten;
    // Step 8: the table of used outlines, and its rows (the maximum of step 9).
    std::function<Status(const RunPlan&, RunBuffer&, const OutlineCaches&, RunLookups&, RunEnv&)> stenoListeTabelle;
    std::function<int(const RunBuffer&)> tabellenZeilen;
    // Step 9: the output order.
    std::function<Status(const RunPlan&, RunBuffer&, RunEnv&)> nummerieren;
    // The writers, each on the run's one document with the values the
    // writers before it handed on; each clears its own output flag.
    using Schreiber = std::function<writers::WriterOutcome(const writers::WriterDocument&, const writers::WriterGlobals&)>;
    Schreiber svgSchreiben;
    Schreiber htmlSchreiben;
    Schreiber pdfSchreiben;
    Schreiber epubSchreiben;
};

// The stages as the program runs them, on the lookups they are given.
TransferStages standardStufen();

// How a run ended.
enum class RunEnde {
    Fertig,            // reached its end; text and level remembered
    SpracheUngueltig,  // a language is not in the list
    Abgebrochen,       // cancel, or a question to the user
    OhneVorlage,       // no template row for the page format
    Fehler,            // an error or an output not written, shown as "TextUebertragen:" and its message
};

struct RunErgebnis {
    RunEnde ende = RunEnde::Fehler;
    QStringList geschriebeneDateien;  // the files the writers wrote
    // The run's buffer as the run left it, when it was asked for.
    std::shared_ptr<RunBuffer> puffer;
};

struct TransferRunDeps {
    TransferSession& session;
    UiPort& ui;
    TransferMask& mask;
    RunLookups& lookups;
    const TransferStages& stages;
    std::function<qint64()> clockMs;  // empty: a steady clock
    QString ausgabeOrdner;
    bool pufferBehalten = false;      // hand the buffer back in the result
};

// The transfer run: the checks that make its plan, then its stages in
// order, each once, until one ends it. Every way out hides the progress
// panel once; only a run that reaches its end remembers its text and level.
RunErgebnis TextUebertragen(const TransferRunDeps& deps);

// Whether the shorthand system number is one the run can work with.
bool stenoSystemGueltig(int nr);

// The failure of a run whose outputs asked for were not written.
QString nichtGeschriebenText(const QStringList& ausgaben);

} // namespace qw::transfer
