#pragma once

#include "common/PageTemplate.h"
#include "common/Result.h"
#include "writers/WriterInput.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qw::transfer {

struct RunBuffer;
struct RunEnv;
struct RunPlan;

// What the writer steps take from outside the run.
struct WriterDienste {
    const TextMeasurer* measurer = nullptr;   // Arial widths
    writers::TextCleaner bereinigen;          // TextBereinigen
    // The page template of a key; none when table Vorlagen has no row.
    std::function<Result<std::optional<PageTemplate>>(const QString& key)> vorlage;
    // The rows of table StenoListe in ascending NeueID.
    std::function<Result<std::vector<TSVGStenoListeEintrag>>()> zeilen;
    writers::Clock now;                        // empty: the current time
    int epubWarteMs = 1000;                    // pause after the old book folder is deleted
};

using Schreiber = writers::WriterOutcome (*)(writers::WriterInput&);

// The writer's input record from the run: the layout (moved in, moved back
// by writerNachbereiten), the used outlines, the template, the settings and
// the values handed on, the UI port and the run's cancel flag.
Result<writers::WriterInput> writerEingabe(const RunPlan& plan, RunBuffer& puffer, RunEnv& env,
                                           const WriterDienste& dienste);

// Copies back what the writer changed: the layout, the output flags, title
// and author, the footer and margin values, the outlines' PDF object numbers.
void writerNachbereiten(RunBuffer& puffer, writers::WriterInput& in, const writers::WriterOutcome& outcome);

// Runs one writer on the run's result. A writer that saved nothing without
// being cancelled leaves its output's name in fehlendeAusgaben; one that
// gave up on its own fails the step with the outputs not written.
Status schreiben(const RunPlan& plan, RunBuffer& puffer, RunEnv& env, const WriterDienste& dienste, Schreiber schreiber,
                 const QString& ausgabe = QString());

} // namespace qw::transfer
