#pragma once

#include "common/DictionaryEntries.h"
#include "common/NodeKuerzel.h"
#include "common/Result.h"
#include "transfer/AbbreviationLookup.h"
#include "transfer/RunPlan.h"
#include "wordsearch/Proposal.h"
#include "wordsearch/RuleWriter.h"

#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qw::transfer {

// Watches the lookups while it lives: a lookup that fails shows nothing and
// sets the cancel flag, and the first failure is kept for the run to report.
class LookupWatch {
public:
    virtual ~LookupWatch();
    virtual std::optional<QString> failure() const = 0;
};

// What a run asks of the dictionaries and lists, the one way the stages
// reach them: the checks of the run's start with the page template, the
// rows of a headword, the guesses of automatic outlines, the word
// combinations, the text cleaning, the character definitions and
// precomputed outlines.
// The lookups may be made on several threads at once.
class RunLookups {
public:
    virtual ~RunLookups();

    // ---- the run's start

    // Whether the code is a key of the language list.
    virtual bool istSprache(const QString& code) = 0;
    // The template row of a page-format key, read once for the layout and
    // the writers; none when the table has none.
    virtual Result<std::optional<VorlageZeile>> vorlage(const QString& key) = 0;
    // The longest word chain step 3 tries, in parts (2 to 9).
    virtual int wortVerbindungen() = 0;

    // ---- steps 2 and 3

    // Held by a thread while it looks up: its lookups are then answered on
    // a connection of its own. None when there is none to be had.
    virtual std::shared_ptr<void> nachschlageBereich() = 0;
    // A watch over the lookups of every thread while it lives.
    virtual std::unique_ptr<LookupWatch> fehlerBeobachten() = 0;
    // The rows of the first form of a word that has any; stops early when
    // abbruch is set.
    virtual Fund suchen(const Suche& suche, const std::atomic<bool>& abbruch) = 0;
    // The rule writer's tables for automatic outlines (the Kürzel and the
    // headwords, the latter read when the first word asks for them); they
    // ask the dictionaries and must not outlive the lookups.
    virtual wordsearch::RuleTables regelTabellen() = 0;
    // The word search's proposal for a text no rule writes.
    virtual wordsearch::Vorschlag vorschlag(const wordsearch::VorschlagsAnfrage& anfrage,
                                            const std::atomic<bool>& abbruch) = 0;
    // The word-combination sets of the main and of the user dictionary.
    virtual std::vector<const WordCombinationSet*> kombinationen() = 0;

    // ---- text, outlines, templates

    // TextBereinigen: mode 0 plain, 1 markup.
    virtual QString bereinigen(const QString& text, int mode) const = 0;
    // The character definitions the outline builder draws with.
    virtual const CharacterDefinitionCache& zeichen() const = 0;
    // Whether the precomputed outlines are loaded, and the entry of a
    // main-dictionary abbreviation row among them.
    virtual bool vorberechnetGeladen() const = 0;
    virtual std::optional<QString> vorberechnet(quint32 row) const = 0;
};

} // namespace qw::transfer
