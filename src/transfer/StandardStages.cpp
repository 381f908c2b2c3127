#include "transfer/StandardStages.h"

#include "common/TextWidth.h"
#include "common/UiPort.h"
#include "engine/MessageSink.h"
#include "engine/OutlineBuilder.h"
#include "store/DataStore.h"
#include "store/TemplateQueries.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/ChainsAndJoins.h"
#include "transfer/LineLayout.h"
#include "transfer/OutlineAssembly.h"
#include "transfer/OutlineTable.h"
#include "transfer/WriterStages.h"
#include "writers/epub/EpubBook.h"
#include "writers/html/HtmlPage.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/svg/SvgDocument.h"

namespace qw::transfer {

namespace {

const QString TextKeineSchrift = QStringLiteral("Keine Schrift mit den Maßen von Arial gefunden.");
const QString TextNichtGeoeffnet = QStringLiteral("Die Datenbanken sind nicht geöffnet.");

// The store's lookups set the store's flag when the databases cannot be
// opened; the run must see it.
void checkOneCancelFlag(const RunContext& ctx, const store::DataStore& store) {
    Q_ASSERT_X(&ctx.session.AbortRequested == &store.AbortRequested, "standardStufen",
               "the session's cancel flag must be the store's");
    Q_UNUSED(ctx);
    Q_UNUSED(store);
}

// Runs fn on the store's connection.
template <typename Fn>
Status mitDatenbank(store::DataStore& store, Fn&& fn) {
    if (!store.ensureOpen()) return Status::failure(TextNichtGeoeffnet);
    store::DataStore::Connection db = store.connection();
    if (!db) return Status::failure(TextNichtGeoeffnet);
    return fn(*db);
}

// Runs a step that looks the dictionaries up: a lookup that fails stops the
// run, and the step fails with its one message.
template <typename Fn>
Status mitNachschlagen(store::DataStore& store, Fn&& fn) {
    store::LookupFailureScope fehler(store.lookups());
    const Status s = fn();
    if (const auto f = fehler.failure()) return Status::failure(*f);
    return s;
}

Bereiniger bereinigerVon(const store::DataStore& store) {
    return [&store](const QString& text, int mode) {
        return store.TextBereinigen(text, mode == 1 ? store::CleanMode::Markup : store::CleanMode::Plain);
    };
}

Status textbreiten(RunContext& ctx, store::DataStore& store) {
    const TextMeasurer* measurer = arialMeasurer();
    if (!measurer) return Status::failure(TextKeineSchrift);
    return textbreitenFestlegen(ctx, *measurer,
                                [&store](const QString& t) { return store.TextBereinigen(t, store::CleanMode::Plain); });
}

Status kurven(RunContext& ctx, store::DataStore& store) {
    std::atomic<bool> kuerzelFehler{false};
    std::atomic<bool> kuerzelFehlerUebergabe{false};
    engine::OutlineBuilder builder(store.characterDefinitions(), &ctx.ui,
                                   engine::BuilderFlags{&kuerzelFehler, &kuerzelFehlerUebergabe, &ctx.session.AbortRequested});
    engine::MessageSink messages(&ctx.ui);
    KurvenBau bau{builder, messages, {}, {}, 1};
    if (store.caches().outlineCacheState() == store::CacheState::Loaded)
        bau.vorberechnet = [&store](quint32 row) { return store.caches().outlineCurve(row); };
    // Also for the split halves the layout asks for later: only the cancel
    // flag, which outlives the step.
    bau.weitererBuilder = [&store, abort = &ctx.session.AbortRequested](UiPort* ui) {
        return std::make_unique<engine::OutlineBuilder>(store.characterDefinitions(), ui,
                                                        engine::BuilderFlags{nullptr, nullptr, abort});
    };
    bau.threads = kurvenBauThreads();
    return kurvenBauen(ctx, bau);
}

Status stichwortbreiten(RunContext& ctx, store::DataStore& store) {
    const TextMeasurer* measurer = arialMeasurer();
    if (!measurer) return Status::failure(TextKeineSchrift);
    stichwortbreitenFestlegen(ctx.session.SvgStenosAnzahl, *measurer, bereinigerVon(store), [&ctx] {
        ctx.progress.count();
        return !ctx.aborted();
    });
    return success();
}

Status tabelle(RunContext& ctx, store::DataStore& store) {
    const TabellenEingabe in{ctx.session.SvgStenosAnzahl, ctx.session.WortKurvenCache, ctx.settings.OutputPdf,
                             bereinigerVon(store)};
    auto rows = stenoListeBilden(in, [&ctx] {
        ctx.progress.count();
        return !ctx.aborted();
    });
    if (!rows.ok()) return Status::failure(rows.error());
    ctx.session.StenoListeZeilen = std::move(rows).value();
    return success();
}

Status nummerieren(RunContext& ctx, store::DataStore& store) {
    std::vector<TSVGStenoListeEintrag>& rows = ctx.session.StenoListeZeilen;
    stenoListeNummerieren(rows, ctx.settings.OutputPdf, [&ctx] { ctx.progress.count(); });
    qw::SvgStenoListe& liste = ctx.session.SvgStenoListe;
    liste = qw::SvgStenoListe();
    liste.reserve(qsizetype(rows.size()));
    for (const TSVGStenoListeEintrag& e : rows) liste.insert(e.StenoKey, e);
    liste.squeeze();
    return success();
}

WriterDienste dienste(store::DataStore& store) {
    WriterDienste d;
    d.measurer = arialMeasurer();
    d.bereinigen = bereinigerVon(store);
    d.vorlage = [&store](const QString& key) {
        Result<std::optional<PageTemplate>> out = std::optional<PageTemplate>();
        const Status s = mitDatenbank(store, [&](store::Database& db) {
            out = store::readPageTemplate(db, key);
            return out.ok() ? success() : Status::failure(out.error());
        });
        if (!s.ok()) return Result<std::optional<PageTemplate>>::failure(s.error());
        return out;
    };
    return d;
}

StageFn writer(store::DataStore& store, Schreiber schreiber, const QString& ausgabe) {
    return [&store, schreiber, ausgabe](RunContext& ctx) {
        WriterDienste d = dienste(store);
        d.zeilen = [&ctx] { return Result<std::vector<TSVGStenoListeEintrag>>(ctx.session.StenoListeZeilen); };
        return schreiben(ctx, d, schreiber, ausgabe);
    };
}

} // namespace

TransferStages standardStufen(store::DataStore& store) {
    TransferStages s;
    s.nachschlagen = [&store] { return std::make_shared<store::RunLookupScope>(store.lookups()); };
    s.abkuerzungenWaehlen = [&store](RunContext& ctx) {
        checkOneCancelFlag(ctx, store);
        return mitNachschlagen(store, [&] { return abkuerzungenWaehlen(ctx, store); });
    };
    s.kettenUndVerbinden = [&store](RunContext& ctx) {
        return mitNachschlagen(store, [&] { return kettenUndVerbinden(ctx, store); });
    };
    s.textbreiten = [&store](RunContext& ctx) { return textbreiten(ctx, store); };
    s.kurvenBauen = [&store](RunContext& ctx) { return kurven(ctx, store); };
    s.zeilenLayout = zeilenLayoutSchritt;
    s.verwendungZaehlen = [](RunContext& ctx) {
        Zaehlung_verwendeter_Stenogramme(ctx.session.SvgStenosAnzahl, ctx.session.StenogrammAbsaetze,
                                         ctx.session.AbortRequested);
        return success();
    };
    s.verwendeteStenogramme = [](const RunContext& ctx) { return int(ctx.session.SvgStenosAnzahl.size()); };
    s.stichwortbreiten = [&store](RunContext& ctx) { return stichwortbreiten(ctx, store); };
    s.stenoListeTabelle = [&store](RunContext& ctx) { return tabelle(ctx, store); };
    s.tabellenZeilen = [](const RunContext& ctx) { return int(ctx.session.SvgStenosAnzahl.size()); };
    s.nummerieren = [&store](RunContext& ctx) { return nummerieren(ctx, store); };
    s.svgSchreiben = writer(store, &writers::TextUebertragenSVG, QStringLiteral("SVG"));
    s.htmlSchreiben = writer(store, &writers::TextUebertragenHTML, QStringLiteral("HTML"));
    s.pdfSchreiben = writer(
        store, [](writers::WriterInput& in) { return writers::TextUebertragenPDF(in); }, QStringLiteral("PDF"));
    s.epubSchreiben = writer(store, &writers::TextUebertragenEPUB, QStringLiteral("EPUB"));
    return s;
}

} // namespace qw::transfer
