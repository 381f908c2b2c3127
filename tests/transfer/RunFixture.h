/*
 * Lets a test drive TextUebertragen without a real dictionary, window or output file and then read
 * back what happened in order. RunFixture owns the session, mask, UI and data and builds its steps
 * with fakeStages. Each fake step and each mask call is noted in the same LoggingUi that records
 * the run's own UI calls, so one list shows how they interleave. The fakes share state as the run
 * does: step 2 fills the outline list that step 5 reads, and a writer hands on a changed copy of
 * the globals.
 */
#pragma once

// Fakes for the transfer run: a UI that also logs the mask's calls, a data
// store with languages and templates, and steps that log themselves.

#include "support/doubles/ScriptedUi.h"
#include "transfer/OutlineKey.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <QSet>

#include <map>

namespace qw::transfer::test {

class LoggingUi : public ScriptedUi {
public:
    // Puts entries from outside the UI into the event list that log() reads, so they keep their
    // place among the UI's own events.
    void note(const QString& kind, const QString& text) { record(kind, text); }
    // Kinds and texts, without the progress pushes between labels.
    QStringList log() const {
        // Only neighbouring pushes of a label collapse. Pushes A, A, then stage 2, then A give
        // label A, stage 2, label A, so a label that comes back after another entry is seen again.
        QStringList out;
        for (const auto& e : events()) {
            if (e.kind == QStringLiteral("updateProgressPanel")) {
                // The label is the part before the first separator; the progress details behind it
                // change from push to push and would defeat the folding.
                const QString label = e.text.section(QStringLiteral(" | "), 0, 0);
                if (!out.isEmpty() && out.last().startsWith(QStringLiteral("label ") + label)) continue;
                out << QStringLiteral("label ") + label;
            } else {
                out << e.kind + QLatin1Char(' ') + e.text;
            }
        }
        return out;
    }
    QStringList labels() const {
        QStringList out;
        for (const QString& l : log())
            if (l.startsWith(QStringLiteral("label "))) out << l.mid(6);
        return out;
    }
    // Compares whole entries of the folded log, so "stage 2" needs exactly that text and a run of
    // pushes under one label counts once.
    int count(const QString& entry) const { return int(log().count(entry)); }
};

// Languages and templates of their own; every dictionary lookup finds nothing.
class FakeData : public RunLookups {
public:
    // Public so that a test can add or remove a language before the run; the match is exact,
    // including case.
    QSet<QString> sprachen{QStringLiteral("deu"), QStringLiteral("eng"), QStringLiteral("zxx")};
    std::map<QString, VorlageZeile> vorlagen{
        {QStringLiteral("A4_1SeiteH"), VorlageZeile{QStringLiteral("A4_1SeiteH"), 541, 800, 40}}};
    int verbindungen = 5;
    bool istSprache(const QString& code) override { return sprachen.contains(code); }
    int wortVerbindungen() override { return verbindungen; }
    // Counts every template lookup, also those that find nothing.
    int vorlagenGelesen = 0;
    // An unknown key is a successful result holding an empty optional, which keeps "no such
    // template" apart from a failed read.
    Result<std::optional<VorlageZeile>> vorlage(const QString& key) override {
        ++vorlagenGelesen;
        const auto it = vorlagen.find(key);
        if (it == vorlagen.end()) return std::optional<VorlageZeile>();
        return std::optional<VorlageZeile>(it->second);
    }
    std::shared_ptr<void> nachschlageBereich() override { return nullptr; }
    std::unique_ptr<LookupWatch> fehlerBeobachten() override { return nullptr; }
    Fund suchen(const Suche&, const std::atomic<bool>&) override { return {}; }
    wordsearch::RuleTables regelTabellen() override { return {}; }
    wordsearch::Vorschlag vorschlag(const wordsearch::VorschlagsAnfrage&, const std::atomic<bool>&) override {
        return {};
    }
    std::vector<const WordCombinationSet*> kombinationen() override { return {}; }
    QString bereinigen(const QString& text, int) const override { return text; }
    // Hands out a reference to a member, so this object has to outlive whoever keeps it.
    const CharacterDefinitionCache& zeichen() const override { return m_zeichen; }
    bool vorberechnetGeladen() const override { return false; }
    std::optional<QString> vorberechnet(quint32) const override { return std::nullopt; }

private:
    CharacterDefinitionCache m_zeichen;
};

// What a fake stage is handed: whichever of these its signature names (the
// others are null).
struct StageCall {
    // These point at the arguments of the running call, so a fake may use them only until it
    // returns and must not store them.
    const RunPlan* plan = nullptr;
    RunBuffer* puffer = nullptr;
    OutlineCaches* kurven = nullptr;
    QuestionState* fragen = nullptr;
    RunEnv* env = nullptr;
    writers::WriterGlobals* werte = nullptr;  // a writer's: what it hands on
};

// A writer that writes no file and clears its output flag.
inline TransferStages::Schreiber stillerSchreiber(quint8 writers::WriterGlobals::*flag) {
    // The flag is a pointer to member, so one function serves any of the outputs. The outcome
    // carries a full copy of g in which just that flag is 0.
    return [flag](const writers::WriterDocument&, const writers::WriterGlobals& g) {
        writers::WriterOutcome o(true, QString());
        o.werte = g;
        o.werte.*flag = 0;
        return o;
    };
}
using FakeFn = std::function<Status(StageCall&)>;

// Steps that log "stage NAME" and do the least the run relies on: step 2
// lists every part's key, step 5 an outline per key, the writers clear
// their flags. Any step can be replaced by name.
inline TransferStages fakeStages(LoggingUi& ui, std::map<QString, FakeFn> replace = {}) {
    // The returned steps hold ui by reference, so ui must outlive them.
    const FakeFn nothing = [](StageCall&) { return success(); };
    std::map<QString, FakeFn> fns{
        {QStringLiteral("2"),
         [](StageCall& c) {
             // Deleted parts and line breaks get no key. Parts with equal keys share one entry but
             // each counts as progress: a word found twice gives one key and two counts.
             for (const auto& a : c.puffer->wortketten())
                 for (const auto& p : a) {
                     if (p.Loeschen || p.Text == ZeilenumbruchText) continue;
                     c.kurven->StenoListeSammlung[outlineKey(p)].StenoKuerzel = {QStringLiteral("X")};
                     c.env->progress.countAndShow();
                 }
             return success();
         }},
        {QStringLiteral("3"), nothing},
        {QStringLiteral("4"), nothing},
        {QStringLiteral("5"),
         [](StageCall& c) {
             OutlineCaches& k = *c.kurven;
             // Relies on the keys step 2 left behind; with step 2 replaced by one that lists none,
             // nothing is built here. An outline already in the cache is kept. The insert goes to
             // another container than the one being walked, so the iterator stays valid.
             for (auto it = k.StenoListeSammlung.cbegin(); it != k.StenoListeSammlung.cend(); ++it)
                 if (!k.WortKurvenCache.contains(layoutKey(it.key(), 0)))
                     k.WortKurvenCache.insert(layoutKey(it.key(), 0), EinWortType());
             return success();
         }},
        {QStringLiteral("6"), nothing},
        {QStringLiteral("counts"), nothing},
        {QStringLiteral("7"), nothing},
        {QStringLiteral("8"), nothing},
        {QStringLiteral("9"), nothing},
        {QStringLiteral("svg"), [](StageCall& c) { c.werte->OutputSvg = 0; return success(); }},
        {QStringLiteral("html"), [](StageCall& c) { c.werte->OutputHtml = 0; return success(); }},
        {QStringLiteral("pdf"), [](StageCall& c) { c.werte->OutputPdf = 0; return success(); }},
        {QStringLiteral("epub"), [](StageCall& c) { c.werte->OutputEpub = 0; return success(); }},
    };
    // Replacements overwrite the defaults by name. A name no stage below asks for is stored but
    // never called.
    for (auto& [name, fn] : replace) fns[name] = fn;
    // The stage of a name, logged; empty when replaced by an empty one.
    auto stage = [&](const QString& name) -> std::function<Status(StageCall&)> {
        FakeFn fn = fns[name];
        // An empty function leaves the step unset, which differs from the nothing step: that one
        // is still called, logged and successful.
        if (!fn) return {};
        // name and fn are copied because fns and this helper are gone once fakeStages returns.
        return [&ui, name, fn](StageCall& c) {
            // Logged before the call, so a step that fails or throws still appears in the log.
            ui.note(QStringLiteral("stage"), name);
            return fn(c);
        };
    };
    TransferStages s;
    // The slot is assigned only for a non-empty f. A wrapper around an empty one would look set to
    // the run and throw when called.
    if (auto f = stage(QStringLiteral("2")))
        s.abkuerzungenWaehlen = [f](const RunPlan& p, RunBuffer& b, OutlineCaches& k, QuestionState& q, RunLookups&,
                                    RunEnv& e) {
            StageCall c{&p, &b, &k, &q, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("3")))
        s.kettenUndVerbinden = [f](const RunPlan& p, RunBuffer& b, OutlineCaches& k, RunLookups&, RunEnv& e) {
            StageCall c{&p, &b, &k, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("4")))
        s.textbreiten = [f](OutlineCaches& k, RunLookups&, RunEnv& e) {
            // Only the caches and the environment are passed to this step; a replacement that
            // reads plan or puffer would dereference null.
            StageCall c{nullptr, nullptr, &k, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("5")))
        s.kurvenBauen = [f](const RunPlan& p, const RunBuffer& b, OutlineCaches& k, RunLookups&, RunEnv& e) {
            // StageCall has one non-const pointer for all steps, hence the cast. The buffer is
            // const for this step, so a replacement must only read it.
            StageCall c{&p, const_cast<RunBuffer*>(&b), &k, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("6")))
        s.zeilenLayout = [f](const RunPlan& p, RunBuffer& b, OutlineCaches& k, RunEnv& e) {
            StageCall c{&p, &b, &k, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("counts")))
        s.verwendungZaehlen = [f](RunBuffer& b, RunEnv& e) {
            StageCall c{nullptr, &b, nullptr, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("7")))
        s.stichwortbreiten = [f](RunBuffer& b, RunLookups&, RunEnv& e) {
            StageCall c{nullptr, &b, nullptr, nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("8")))
        s.stenoListeTabelle = [f](const RunPlan& p, RunBuffer& b, const OutlineCaches& k, RunLookups&, RunEnv& e) {
            // The same cast for the caches, which are read-only in this step; here the buffer is
            // the part that may be changed.
            StageCall c{&p, &b, const_cast<OutlineCaches*>(&k), nullptr, &e};
            return f(c);
        };
    if (auto f = stage(QStringLiteral("9")))
        s.nummerieren = [f](const RunPlan& p, RunBuffer& b, RunEnv& e) {
            StageCall c{&p, &b, nullptr, nullptr, &e};
            return f(c);
        };
    // A writer fake works on the values it hands on; a failure ends the run.
    auto writer = [&](const QString& name) -> TransferStages::Schreiber {
        auto f = stage(name);
        if (!f) return {};
        // Only werte is set in the call; plan, puffer and env stay null for a writer. It points
        // into the outcome, so clearing OutputSvg there changes the copy handed on and leaves g as
        // it was.
        return [f](const writers::WriterDocument&, const writers::WriterGlobals& g) {
            writers::WriterOutcome o(true, QString());
            o.werte = g;
            StageCall c;
            c.werte = &o.werte;
            const Status s = f(c);
            // A writer returns an outcome instead of a Status, so a failed Status from the fake
            // travels on as a thrown Failure with the same error text.
            if (!s) throw Failure(s.error());
            return o;
        };
    };
    s.svgSchreiben = writer(QStringLiteral("svg"));
    s.htmlSchreiben = writer(QStringLiteral("html"));
    s.pdfSchreiben = writer(QStringLiteral("pdf"));
    s.epubSchreiben = writer(QStringLiteral("epub"));
    s.verwendeteStenogramme = [](const RunBuffer&) { return 0; };
    s.tabellenZeilen = [](const RunBuffer&) { return 0; };
    return s;
}

// A session, mask, UI and data wired together; runs on the calling thread.
struct RunFixture {
    RunFixture() {
        // The callback keeps this, so the fixture must stay where it was built; its atomic member
        // already rules out copying and moving.
        mask.onCall([this](const QString& call, const QString& arg) { ui.note(QStringLiteral("mask.") + call, arg); });
        mask.editState().memo = QStringLiteral("Ein Haus, ein Baum.\r\nZweite Zeile");
        ui.allowDefaultAnswers(true);
    }
    RunErgebnis run() {
        // The clock reads now at each call. Time stands still at 0 unless the test, or a replaced
        // step, changes it.
        return TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, [this] { return now; }, QString(), true});
    }
    // A run as an output button starts it: flag, answers emptied, mask read.
    RunErgebnis press(TransferSettings::Ausgabe a) {
        // Calling run() alone keeps the answers of an earlier run; this path drops them and reads
        // the mask into the settings again, so edits to the mask since the last press take effect.
        session.settings.setzeAusgabe(a);
        session.FremdAufrufAntworten.clear();
        session.settings.MaskeTextUebertragen_auslesen(mask.state(), ui);
        return run();
    }

    // Members are built in the order written: abort must come before the session that takes it,
    // and ui before stages, which capture it.
    std::atomic<bool> abort{false};
    TransferSession session{abort};
    LoggingUi ui;
    StaticTransferMask mask;
    FakeData data;
    TransferStages stages = fakeStages(ui);
    qint64 now = 0;
};

} // namespace qw::transfer::test
