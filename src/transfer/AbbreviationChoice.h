#pragma once

#include "common/Result.h"
#include "wordsearch/RuleWriter.h"

#include <QString>

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

struct RunContext;

// How the transfer treats a word without abbreviation (WordsWithoutOutlineMode).
enum WoerterOhneKuerzel : int {
    Fragen = 0,                  // ask the user
    Uebergehen = 1,              // pass over: the omission sign or nothing
    EinzelnEntscheiden = 2,      // decide word by word
    AutomatischesStenogramm = 3  // a guessed outline
};

// The code of an omission sign by EllipsisStyle: "&p3", "&fz", none for "><".
QString auslassungsKuerzel(int ellipsisStyle);

// The rule writer's tables for automatic outlines, as the data build has
// them: the Kürzel from the main dictionary's rows noted as Kürzel, its
// headwords as the word list that cuts compounds (read once, when the first
// word is asked for). The tables ask the store: it must outlive them.
wordsearch::RuleTables automaticOutlineRules(store::DataStore& store);

// Put in front of the code of a part with its own level 2 or 3.
QString stufenPraefix(int stufe);

// The code of the placeholder of parts with empty text.
inline const QString PlatzhalterKuerzel = QStringLiteral(".Px");

// The signs whose own level mark does not stop later parts from taking
// their line unasked.
inline const QString Satzzeichen = QStringLiteral(".:,;!?");

// Step 2: an abbreviation line for every part, recorded in
// StenoListeSammlung under the part's outline key. When the step needs the
// user's decision and no answer is stored for the part's position, it
// records the question and ends with the cancel flag set.
Status abkuerzungenWaehlen(RunContext& ctx, store::DataStore& store);

// How step 2 shares out its lookups: they run ahead of the part on helper
// threads, each with its own run lookups; the choices, the questions and
// the entries are made on the run's thread in text order.
struct KuerzelVerteilung {
    int threads = 0;    // threads in all, the run's own included; 0: one per core
    int vorlauf = 2048;  // requests handed out ahead of the current part
};
Status abkuerzungenWaehlen(RunContext& ctx, store::DataStore& store, const KuerzelVerteilung& verteilung);

} // namespace qw::transfer
