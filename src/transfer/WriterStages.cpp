/*
 * Links a run to its writers in both directions. Before the first writer, plan, layout results and
 * services are gathered into the buffer's document and starting values; after a writer, its
 * outcome is merged back into the same buffer. Each writer therefore begins with the values its
 * predecessor left, and the shared cancel flag is what stops the rest of the chain.
 */
#include "transfer/WriterStages.h"

#include "common/Constants.h"
#include "transfer/TransferRun.h"
#include "writers/common/WriterText.h"

namespace qw::transfer {

// The layout values are copied, not referred to, so this must run after the layout stage; later
// changes to s.layout do not reach the writers.
void dokumentBauen(const RunPlan& plan, RunBuffer& s, const RunLookups& lookups, RunEnv& env,
                   const TextMeasurer* measurer) {
    const TransferSettings& cfg = plan.settings;
    writers::WriterDocument& d = s.dokument;
    d.schluesselLesen();
    // Without a template row the document's own vorlage stays as it is.
    if (plan.vorlageGefunden) d.vorlage = plan.vorlage.seite;

    writers::WriterSettings& w = d.settings;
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

    // The document only borrows the UI port, the measurer, the cancel flag and, through the
    // lambda's reference, the lookups. All of them must outlive its use by the writers.
    d.ui = &env.ui;
    d.measurer = measurer;
    d.clean = [&lookups](const QString& text, int mode) { return lookups.bereinigen(text, mode); };
    d.abortRequested = &env.AbortRequested;
    d.outputFolder = plan.ausgabeOrdner;

    writers::WriterGlobals& g = s.werte;
    g.DocumentTitle = cfg.DocumentTitle;
    g.Author = cfg.Author;
    g.OutputSvg = cfg.OutputSvg ? 1 : 0;
    g.OutputHtml = cfg.OutputHtml ? 1 : 0;
    g.OutputPdf = cfg.OutputPdf ? 1 : 0;
    g.OutputEpub = cfg.OutputEpub ? 1 : 0;
    g.FooterPageNumbers = s.layout.FooterPageNumbers;
    g.FooterPageNumber = s.layout.FooterPageNumber;
    g.SeitenWechselWert = s.layout.SeitenWechselWert;
    g.RandLinksProzent = s.layout.RandLinksProzent;
    g.RandRechtsProzent = s.layout.RandRechtsProzent;
    g.FussSchriftgroesse = s.layout.FussSchriftgroesse;
}

// The handed-on values and PDF numbers are taken before the outcome is judged, so they count even
// for a writer that saved nothing. A writer that failed without giving up is only noted: success
// is returned and the next one may still run.
Status ergebnisUebernehmen(RunBuffer& puffer, RunEnv& env, const writers::WriterOutcome& outcome,
                           const QString& ausgabe) {
    // What a writer hands on to the writers after it; the rest of its values
    // (its progress, its footer measures) are its own.
    writers::WriterGlobals& g = puffer.werte;
    const writers::WriterGlobals& w = outcome.werte;
    g.DocumentTitle = w.DocumentTitle;
    g.Author = w.Author;
    g.OutputSvg = w.OutputSvg;
    g.OutputHtml = w.OutputHtml;
    g.OutputPdf = w.OutputPdf;
    g.OutputEpub = w.OutputEpub;
    g.FooterPageNumbers = w.FooterPageNumbers;
    g.FooterPageNumber = w.FooterPageNumber;
    g.SeitenWechselWert = w.SeitenWechselWert;
    g.RandLinksProzent = w.RandLinksProzent;
    g.RandRechtsProzent = w.RandRechtsProzent;
    g.FussSchriftgroesse = w.FussSchriftgroesse;
    for (auto id = outcome.pdfIds.constBegin(); id != outcome.pdfIds.constEnd(); ++id)
        puffer.dokument.pdfIdSetzen(id.key(), id.value());
    if (outcome.written) {
        // A writer may report success without naming a file; then nothing is listed.
        if (!outcome.file.isEmpty()) puffer.geschriebeneDateien << outcome.file;
        return success();
    }
    // One that gave up stops the writers after it.
    if (outcome.aufgegeben) env.AbortRequested = true;
    // A cancel seen meanwhile is no failure of the writer.
    else if (env.aborted()) return success();
    QStringList& fehlend = puffer.fehlendeAusgaben;
    fehlend << (ausgabe.isEmpty() ? QStringLiteral("?") : ausgabe);
    // The message covers the outputs noted so far, not just this one: if the first writer saved
    // nothing and the second gives up, both are named.
    if (outcome.aufgegeben) return Status::failure(nichtGeschriebenText(fehlend));
    return success();
}

} // namespace qw::transfer
