// quillwerk-cli layout FILE ...: a transfer on the bundled data up to its
// end without writers; prints the laid-out text, one row per placed entry.
// --html lays the text out as for the reflowing outputs.

#include "Cli.h"
#include "TransferCli.h"

#include "transfer/LayoutListing.h"

namespace qw::cli {
namespace {

const char* const Usage = "layout FILE [--level 1|2|3] [--format KEY] [--mode skip|omit|auto] [--html] [--data DIR]";

int layout(const QStringList& args, QTextStream& out, QTextStream& err) {
    TransferOptions o;
    if (!parseTransferOptions(args, o, err, false)) {
        err << "usage: quillwerk-cli " << Usage << "\n";
        return 2;
    }
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    auto store = openStore(ui, settings, dataFolder(o));
    if (!store) {
        err << store.error() << "\n";
        return 1;
    }
    auto sitzung = std::make_unique<transfer::TransferSession>(store.value()->AbortRequested);
    transfer::TransferSession& session = *sitzung;
    auto lauf = transferAusfuehren(o, *store.value(), ui, session, QString(), [](transfer::TransferStages& s) {
        // No files: the writers only give up their requests.
        s.svgSchreiben = [](const writers::WriterDocument&, const writers::WriterGlobals& g) {
            writers::WriterOutcome o(true, QString());
            o.werte = g;
            o.werte.OutputSvg = 0;
            return o;
        };
        s.htmlSchreiben = [](const writers::WriterDocument&, const writers::WriterGlobals& g) {
            writers::WriterOutcome o(true, QString());
            o.werte = g;
            o.werte.OutputHtml = 0;
            return o;
        };
    });
    if (!lauf) {
        err << lauf.error() << "\n";
        return 1;
    }
    for (const QString& t : ui.dialogTexts()) err << "message: " << QString(t).replace(QLatin1Char('\n'), QStringLiteral(" | ")) << "\n";
    if (lauf->result.ende != transfer::RunEnde::Fertig) {
        err << "result: " << outcomeText(lauf->result) << "\n";
        return 1;
    }
    const transfer::RunBuffer& puffer = *lauf->result.puffer;
    bisProzessende(std::move(sitzung), lauf->result.puffer);
    out << transfer::layoutListing(puffer.StenogrammAbsaetze, puffer.layout.Zeilenbreite);
    return 0;
}

const bool registered = registerCommand({"layout", Usage, layout});

} // namespace
} // namespace qw::cli
