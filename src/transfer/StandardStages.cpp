#include "transfer/StandardStages.h"

#include "store/DataStore.h"
#include "store/TemplateQueries.h"
#include "store/WordSearchQueries.h"
#include "wordsearch/FoldedWords.h"
#include "wordsearch/Proposal.h"

#include <QSet>

#include <algorithm>
#include <mutex>

namespace qw::transfer {

namespace {

const QString TextNichtGeoeffnet = QStringLiteral("Die Datenbanken sind nicht geöffnet.");

// Runs fn on the store's connection.
template <typename Fn>
Status mitDatenbank(store::DataStore& store, Fn&& fn) {
    if (!store.ensureOpen()) return Status::failure(TextNichtGeoeffnet);
    store::DataStore::Connection db = store.connection();
    if (!db) return Status::failure(TextNichtGeoeffnet);
    return fn(*db);
}

class StoreWatch final : public LookupWatch {
public:
    explicit StoreWatch(store::HeadwordLookup& lookups) : m_scope(lookups) {}
    std::optional<QString> failure() const override { return m_scope.failure(); }

private:
    store::LookupFailureScope m_scope;
};

} // namespace

wordsearch::RuleTables automaticOutlineRules(store::DataStore& store) {
    std::vector<wordsearch::RuleTables::SeedRow> rows;
    if (auto c = store.connection()) {
        if (auto r = store::kuerzelNoteRows(*c); r.ok())
            for (const store::KuerzelNoteRow& row : r.value()) rows.push_back({row.headword, row.code, row.note});
    }
    wordsearch::RuleTables t = wordsearch::RuleTables::fromSeed(rows);
    // The headwords are read once, when the first word is asked for: a text
    // the dictionary knows throughout never needs them.
    struct Headwords {
        std::once_flag read;
        wordsearch::FoldedWords words;
    };
    auto headwords = std::make_shared<Headwords>();
    t.knownWord = [&store, headwords](QStringView w) {
        std::call_once(headwords->read, [&] {
            wordsearch::FoldedWords words;
            if (auto c = store.connection())
                if (store::forEachMainHeadword(*c, [&](QUtf8StringView h) { words.add(h); }).ok()) {
                    words.squeeze();
                    headwords->words = std::move(words);
                }
        });
        return headwords->words.contains(w);
    };
    return t;
}

bool StandardStages::istSprache(const QString& code) { return m_store.lists.LanguageDictionary.contains(code); }

int StandardStages::wortVerbindungen() { return std::clamp(m_store.settings().EinstWortVerbindungen, 2, 9); }

Result<std::optional<VorlageZeile>> StandardStages::vorlage(const QString& key) {
    using R = Result<std::optional<VorlageZeile>>;
    std::optional<VorlageZeile> row;
    const Status s = mitDatenbank(m_store, [&](store::Database& db) {
        auto box = store::readTemplateBox(db, key);
        if (!box.ok()) return Status::failure(box.error());
        if (const auto& b = box.value()) row = VorlageZeile{b->Vorlage, b->BoxBreite, b->BoxHoehe, b->Zeile1Y, b->seite};
        return success();
    });
    if (!s.ok()) return R::failure(s.error());
    return row;
}

std::shared_ptr<void> StandardStages::nachschlageBereich() {
    auto scope = std::make_shared<store::RunLookupScope>(m_store.lookups());
    if (!scope->active()) return nullptr;
    return scope;
}

std::unique_ptr<LookupWatch> StandardStages::fehlerBeobachten() {
    return std::make_unique<StoreWatch>(m_store.lookups());
}

Fund StandardStages::suchen(const Suche& suche, const std::atomic<bool>& abbruch) {
    return abkuerzungenSuchen(m_store, suche, abbruch);
}

wordsearch::RuleTables StandardStages::regelTabellen() { return automaticOutlineRules(m_store); }

wordsearch::Vorschlag StandardStages::vorschlag(const wordsearch::VorschlagsAnfrage& anfrage,
                                                const std::atomic<bool>& abbruch) {
    return wordsearch::vorschlagBilden(m_store, anfrage, abbruch);
}

std::vector<const WordCombinationSet*> StandardStages::kombinationen() {
    return {&m_store.lists.MainWordCombinationSet, &m_store.lists.UserWordCombinationSet};
}

QString StandardStages::bereinigen(const QString& text, int mode) const {
    return m_store.TextBereinigen(text, mode == 1 ? store::CleanMode::Markup : store::CleanMode::Plain);
}

const CharacterDefinitionCache& StandardStages::zeichen() const { return m_store.characterDefinitions(); }

bool StandardStages::vorberechnetGeladen() const {
    return m_store.caches().outlineCacheState() == store::CacheState::Loaded;
}

std::optional<QString> StandardStages::vorberechnet(quint32 row) const { return m_store.caches().outlineCurve(row); }

} // namespace qw::transfer
