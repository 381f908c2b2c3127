#pragma once

#include "common/Result.h"

#include <QString>

namespace qw::transfer {

struct OutlineCaches;
struct QuestionState;
struct RunBuffer;
struct RunEnv;
struct RunPlan;
class RunLookups;

// How the transfer treats a word without abbreviation (WordsWithoutOutlineMode).
enum WoerterOhneKuerzel : int {
    Fragen = 0,                  // ask the user
    Uebergehen = 1,              // pass over: the omission sign or nothing
    EinzelnEntscheiden = 2,      // decide word by word
    AutomatischesStenogramm = 3  // a guessed outline
};

// The code of an omission sign by EllipsisStyle: "&p3", "&fz", none for "><".
QString auslassungsKuerzel(int ellipsisStyle);

// Put in front of the code of a part with its own level 2 or 3.
QString stufenPraefix(int stufe);

// The code of the placeholder of parts with empty text.
inline const QString PlatzhalterKuerzel = QStringLiteral(".Px");

// The signs whose own level mark does not stop later parts from taking
// their line unasked.
inline const QString Satzzeichen = QStringLiteral(".:,;!?");

// How step 2 shares out its lookups: they run ahead of the part on helper
// threads, each with its own run lookups; the choices, the questions and
// the entries are made on the run's thread in text order.
struct KuerzelVerteilung {
    int threads = 0;    // threads in all, the run's own included; 0: one per core
    int vorlauf = 2048;  // requests handed out ahead of the current part
};

// Step 2: an abbreviation line for every part of the buffer's split text,
// recorded in StenoListeSammlung under the part's outline key. When the
// step needs the user's decision and no answer is stored for the part's
// position, it records the question and ends with the cancel flag set.
Status abkuerzungenWaehlen(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, QuestionState& fragen,
                           RunLookups& lookups, RunEnv& env, const KuerzelVerteilung& verteilung = {});

} // namespace qw::transfer
