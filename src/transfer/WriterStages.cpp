#include "transfer/WriterStages.h"

#include "common/Constants.h"
#include "transfer/TransferRun.h"
#include "writers/common/WriterTables.h"
#include "writers/common/WriterText.h"

namespace qw::transfer {

Result<writers::WriterInput> writerEingabe(const RunPlan& plan, RunBuffer& s, RunEnv& env,
                                           const WriterDienste& dienste) {
    using R = Result<writers::WriterInput>;
    const TransferSettings& cfg = plan.settings;
    const WriterWerte& werte = s.werte;
    writers::WriterInput in;

    auto vorlage = dienste.vorlage ? dienste.vorlage(cfg.PageFormat) : Result<std::optional<PageTemplate>>(std::nullopt);
    if (!vorlage.ok()) return R::failure(vorlage.error());
    in.vorlage = vorlage.value();
    if (dienste.zeilen) {
        auto rows = dienste.zeilen();
        if (!rows.ok()) return R::failure(rows.error());
        in.stenoListe = std::move(rows).value();
    }
    in.svgStenoListe = s.SvgStenoListe;

    writers::WriterSettings& w = in.settings;
    w.PageFormat = cfg.PageFormat;
    w.PageOrientation = cfg.PageOrientation;
    w.TransferZoomLevel = cfg.TransferZoomLevel;
    w.LinesPerPage = cfg.LinesPerPage;
    w.Zeilenbreite = s.layout.Zeilenbreite;
    w.ProgramVersion = ProgramVersion;
    w.CreatorCaption = writers::creatorCaptionOf(ProgramVersion);
    w.CreatorByLine = QStringLiteral("by Quorvald");
    w.LogoFlag = s.layout.LogoFlag;
    w.SvgVorschau = cfg.SvgVorschau;
    w.EpubWaitMs = dienste.epubWarteMs;

    writers::WriterGlobals& g = in.globals;
    g.DocumentTitle = werte.DocumentTitle;
    g.Author = werte.Author;
    g.OutputSvg = werte.OutputSvg ? 1 : 0;
    g.OutputHtml = werte.OutputHtml ? 1 : 0;
    g.OutputPdf = werte.OutputPdf ? 1 : 0;
    g.OutputEpub = werte.OutputEpub ? 1 : 0;
    g.FooterPageNumbers = s.layout.FooterPageNumbers;
    g.FooterPageNumber = s.layout.FooterPageNumber;
    g.SeitenWechselWert = s.layout.SeitenWechselWert;
    g.RandLinksProzent = s.layout.RandLinksProzent;
    g.RandRechtsProzent = s.layout.RandRechtsProzent;
    g.FussSchriftgroesse = s.layout.FussSchriftgroesse;
    g.ProgressGesamtWert = env.progress.gesamtWert();
    g.ProgressGesamtMax = env.progress.gesamtMax();

    in.ui = &env.ui;
    in.measurer = dienste.measurer;
    in.now = dienste.now;
    in.clean = dienste.bereinigen;
    in.abortRequested.reset();
    in.sharedAbort = &env.AbortRequested;
    in.outputFolder = plan.ausgabeOrdner;
    in.absaetze = std::move(s.StenogrammAbsaetze);
    return in;
}

void writerNachbereiten(RunBuffer& s, writers::WriterInput& in, const writers::WriterOutcome& outcome) {
    WriterWerte& cfg = s.werte;
    s.StenogrammAbsaetze = std::move(in.absaetze);
    const writers::WriterGlobals& g = in.globals;
    cfg.DocumentTitle = g.DocumentTitle;
    cfg.Author = g.Author;
    cfg.OutputSvg = g.OutputSvg != 0;
    cfg.OutputHtml = g.OutputHtml != 0;
    cfg.OutputPdf = g.OutputPdf != 0;
    cfg.OutputEpub = g.OutputEpub != 0;
    s.layout.FooterPageNumbers = g.FooterPageNumbers;
    s.layout.FooterPageNumber = g.FooterPageNumber;
    s.layout.SeitenWechselWert = g.SeitenWechselWert;
    s.layout.RandLinksProzent = g.RandLinksProzent;
    s.layout.RandRechtsProzent = g.RandRechtsProzent;
    s.layout.FussSchriftgroesse = g.FussSchriftgroesse;
    s.SvgStenoListe = std::move(in.svgStenoListe);
    for (auto id = outcome.pdfIds.constBegin(); id != outcome.pdfIds.constEnd(); ++id)
        if (auto entry = s.SvgStenoListe.find(id.key()); entry != s.SvgStenoListe.end()) entry->PdfID = id.value();
    if (outcome.written) s.geschriebeneDateien << outcome.file;
}

Status schreiben(const RunPlan& plan, RunBuffer& puffer, RunEnv& env, const WriterDienste& dienste, Schreiber schreiber,
                 const QString& ausgabe) {
    auto in = writerEingabe(plan, puffer, env, dienste);
    if (!in.ok()) return Status::failure(in.error());
    const writers::WriterOutcome outcome = schreiber(in.value());
    writerNachbereiten(puffer, in.value(), outcome);
    if (outcome.written) return success();
    const bool aufgegeben = in.value().gaveUpItself();
    // A cancel seen meanwhile is no failure of the writer.
    if (!aufgegeben && (in.value().aborted() || env.aborted())) return success();
    QStringList& fehlend = puffer.fehlendeAusgaben;
    fehlend << (ausgabe.isEmpty() ? QStringLiteral("?") : ausgabe);
    // One that gave up has set the cancel flag: the run fails here.
    if (aufgegeben) return Status::failure(nichtGeschriebenText(fehlend));
    return success();
}

} // namespace qw::transfer
