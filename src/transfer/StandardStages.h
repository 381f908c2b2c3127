#pragma once

#include "transfer/RunLookups.h"
#include "wordsearch/RuleWriter.h"

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

// The run's lookups on the data store: its dictionaries, caches and lists,
// its text cleaning, its character definitions and templates. The one way
// from the store into a transfer run; the run's cancel flag must be the
// store's, whose lookups set it when the databases cannot be opened.
class StandardStages final : public RunLookups {
public:
    explicit StandardStages(store::DataStore& store) : m_store(store) {}

    bool istSprache(const QString& code) override;
    Result<std::optional<VorlageZeile>> vorlage(const QString& key) override;
    int wortVerbindungen() override;

    std::shared_ptr<void> nachschlageBereich() override;
    std::unique_ptr<LookupWatch> fehlerBeobachten() override;
    Fund suchen(const Suche& suche, const std::atomic<bool>& abbruch) override;
    wordsearch::RuleTables regelTabellen() override;
    wordsearch::Vorschlag vorschlag(const wordsearch::VorschlagsAnfrage& anfrage,
                                    const std::atomic<bool>& abbruch) override;
    std::vector<const WordCombinationSet*> kombinationen() override;

    QString bereinigen(const QString& text, int mode) const override;
    const CharacterDefinitionCache& zeichen() const override;
    bool vorberechnetGeladen() const override;
    std::optional<QString> vorberechnet(quint32 row) const override;

    store::DataStore& store() { return m_store; }

private:
    store::DataStore& m_store;
};

// The rule writer's tables for automatic outlines, as the data build has
// them: the Kürzel from the main dictionary's rows noted as Kürzel, its
// headwords as the word list that cuts compounds (read once, when the first
// word is asked for). The tables ask the store: it must outlive them.
wordsearch::RuleTables automaticOutlineRules(store::DataStore& store);

} // namespace qw::transfer
