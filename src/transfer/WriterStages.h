#pragma once

#include "common/Result.h"
#include "writers/WriterDocument.h"

#include <QString>

namespace qw {
class TextMeasurer;
}

namespace qw::transfer {

class RunLookups;
struct RunBuffer;
struct RunEnv;
struct RunPlan;

// Completes the writers' document of a run, once before the first writer:
// to the layout and the used outlines the stages made in it, the outlines
// by key, the plan's page template and settings, the services (the
// lookups' text cleaning, the measurer given, the run's UI port and cancel
// flag). The values the writers hand on start as the layout and the
// settings left them.
void dokumentBauen(const RunPlan& plan, RunBuffer& puffer, const RunLookups& lookups, RunEnv& env,
                   const TextMeasurer* measurer);

// Applies what a writer did to the run: the values it hands on, the
// outlines' PDF object numbers, the file written. A writer that saved
// nothing without being cancelled leaves its output's name in
// fehlendeAusgaben; one that gave up on its own sets the cancel flag, so
// the writers after it do not run, and fails with the outputs not written.
Status ergebnisUebernehmen(RunBuffer& puffer, RunEnv& env, const writers::WriterOutcome& outcome,
                           const QString& ausgabe);

} // namespace qw::transfer
