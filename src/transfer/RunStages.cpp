#include "transfer/TransferRun.h"

#include "common/TextWidth.h"
#include "common/UiPort.h"
#include "engine/MessageSink.h"
#include "engine/OutlineBuilder.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/ChainsAndJoins.h"
#include "transfer/LineLayout.h"
#include "transfer/OutlineAssembly.h"
#include "transfer/OutlineTable.h"
#include "writers/epub/EpubBook.h"
#include "writers/html/HtmlPage.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/svg/SvgDocument.h"

namespace qw::transfer {

LookupWatch::~LookupWatch() = default;
RunLookups::~RunLookups() = default;

namespace {

const QString TextKeineSchrift = QStringLiteral("Keine Schrift mit den Maßen von Arial gefunden.");

// Runs a step that looks the dictionaries up: a lookup that fails stops the
// run, and the step fails with its one message.
template <typename Fn>
Status mitNachschlagen(RunLookups& lookups, Fn&& fn) {
    const std::unique_ptr<LookupWatch> watch = lookups.fehlerBeobachten();
    const Status s = fn();
    if (watch)
        if (const auto f = watch->failure()) return Status::failure(*f);
    return s;
}

Bereiniger bereinigerVon(const RunLookups& lookups) {
    return [&lookups](const QString& text, int mode) { return lookups.bereinigen(text, mode); };
}

Status textbreiten(OutlineCaches& kurven, RunLookups& lookups, RunEnv& env) {
    const TextMeasurer* measurer = arialMeasurer();
    if (!measurer) return Status::failure(TextKeineSchrift);
    return textbreitenFestlegen(
        kurven, *measurer, [&lookups](const QString& t) { return lookups.bereinigen(t, 0); }, env);
}

Status kurven(const RunPlan& plan, const RunBuffer& puffer, OutlineCaches& kurven, RunLookups& lookups, RunEnv& env) {
    std::atomic<bool> kuerzelFehler{false};
    std::atomic<bool> kuerzelFehlerUebergabe{false};
    engine::OutlineBuilder builder(lookups.zeichen(), &env.ui,
                                   engine::BuilderFlags{&kuerzelFehler, &kuerzelFehlerUebergabe, &env.AbortRequested});
    engine::MessageSink messages(&env.ui);
    KurvenBau bau{builder, messages, {}, {}, 1};
    if (lookups.vorberechnetGeladen())
        bau.vorberechnet = [&lookups](quint32 row) { return lookups.vorberechnet(row); };
    // Also for the split halves the layout asks for later: only the cancel
    // flag, which outlives the step.
    bau.weitererBuilder = [zeichen = &lookups.zeichen(), abort = &env.AbortRequested](UiPort* ui) {
        return std::make_unique<engine::OutlineBuilder>(*zeichen, ui, engine::BuilderFlags{nullptr, nullptr, abort});
    };
    bau.threads = kurvenBauThreads();
    return kurvenBauen(plan, puffer, kurven, env, bau);
}

Status stichwortbreiten(RunBuffer& puffer, RunLookups& lookups, RunEnv& env) {
    const TextMeasurer* measurer = arialMeasurer();
    if (!measurer) return Status::failure(TextKeineSchrift);
    stichwortbreitenFestlegen(puffer.SvgStenosAnzahl, *measurer, bereinigerVon(lookups), [&env] {
        env.progress.count();
        return !env.aborted();
    });
    return success();
}

Status tabelle(const RunPlan& plan, RunBuffer& puffer, const OutlineCaches& kurven, RunLookups& lookups, RunEnv& env) {
    const TabellenEingabe in{puffer.SvgStenosAnzahl, kurven.WortKurvenCache, plan.settings.OutputPdf,
                             bereinigerVon(lookups)};
    auto rows = stenoListeBilden(in, [&env] {
        env.progress.count();
        return !env.aborted();
    });
    if (!rows.ok()) return Status::failure(rows.error());
    puffer.StenoListeZeilen = std::move(rows).value();
    return success();
}

Status nummerieren(const RunPlan& plan, RunBuffer& puffer, RunEnv& env) {
    stenoListeNummerieren(puffer.StenoListeZeilen, plan.settings.OutputPdf, [&env] { env.progress.count(); });
    return success();
}

} // namespace

TransferStages standardStufen() {
    TransferStages s;
    s.abkuerzungenWaehlen = [](const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, QuestionState& fragen,
                               RunLookups& lookups, RunEnv& env) {
        return mitNachschlagen(lookups, [&] { return abkuerzungenWaehlen(plan, puffer, kurven, fragen, lookups, env); });
    };
    s.kettenUndVerbinden = [](const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunLookups& lookups,
                              RunEnv& env) {
        return mitNachschlagen(lookups, [&] { return kettenUndVerbinden(plan, puffer, kurven, lookups, env); });
    };
    s.textbreiten = textbreiten;
    s.kurvenBauen = kurven;
    s.zeilenLayout = zeilenLayoutSchritt;
    s.verwendungZaehlen = [](RunBuffer& puffer, RunEnv& env) {
        Zaehlung_verwendeter_Stenogramme(puffer.SvgStenosAnzahl, puffer.StenogrammAbsaetze, env.AbortRequested);
        return success();
    };
    s.verwendeteStenogramme = [](const RunBuffer& puffer) { return int(puffer.SvgStenosAnzahl.size()); };
    s.stichwortbreiten = stichwortbreiten;
    s.stenoListeTabelle = tabelle;
    s.tabellenZeilen = [](const RunBuffer& puffer) { return int(puffer.SvgStenosAnzahl.size()); };
    s.nummerieren = nummerieren;
    s.svgSchreiben = writers::TextUebertragenSVG;
    s.htmlSchreiben = writers::TextUebertragenHTML;
    s.pdfSchreiben = [](const writers::WriterDocument& doc, const writers::WriterGlobals& werte) {
        return writers::TextUebertragenPDF(doc, werte);
    };
    s.epubSchreiben = writers::TextUebertragenEPUB;
    return s;
}

} // namespace qw::transfer
