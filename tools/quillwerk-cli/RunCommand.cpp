// quillwerk-cli run FILE ...: a whole transfer on the bundled data, with the
// scripted UI; questions are answered by the chosen mode. The writers put
// their files into --out (the program folder without it). As in the program,
// the paged formats (SVG, PDF) and the reflowing ones (HTML, EPUB) come from
// separate runs.

#include "Cli.h"
#include "TransferCli.h"

#include <QDir>

namespace qw::cli {
namespace {

const char* const Usage =
    "run FILE [--level 1|2|3] [--format KEY] [--svg] [--pdf] | [--html] [--epub] [--out DIR] [--mode skip|omit|auto] "
    "[--title TEXT] [--author TEXT] [--data DIR]";

int run(const QStringList& args, QTextStream& out, QTextStream& err) {
    TransferOptions o;
    if (!parseTransferOptions(args, o, err)) {
        err << "usage: quillwerk-cli " << Usage << "\n";
        return 2;
    }
    const QString folder = dataFolder(o);
    const QString outDir = o.out.isEmpty() ? folder : QDir(o.out).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(outDir)) {
        err << "cannot create " << outDir << "\n";
        return 1;
    }
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    auto store = openStore(ui, settings, folder);
    if (!store) {
        err << store.error() << "\n";
        return 1;
    }
    auto sitzung = std::make_unique<transfer::TransferSession>(store.value()->AbortRequested);
    transfer::TransferSession& session = *sitzung;
    auto lauf = transferAusfuehren(o, *store.value(), ui, session, outDir);
    if (!lauf) {
        err << lauf.error() << "\n";
        return 1;
    }

    QString last;
    for (const auto& e : ui.events()) {
        if (e.kind == QStringLiteral("updateProgressPanel")) {
            const QString label = e.text.section(QStringLiteral(" | "), 0, 0);
            if (label != last) out << label << " " << e.text.section(QStringLiteral(" | "), 1, 1) << "\n";
            last = label;
        } else if (QStringList{"information", "warning", "error", "message"}.contains(e.kind)) {
            err << e.kind << ": " << e.text << "\n";
        }
    }
    const transfer::RunBuffer& puffer = *lauf->result.puffer;
    bisProzessende(std::move(sitzung), lauf->result.puffer);
    out << "paragraphs: " << puffer.kettenAbsaetze() << ", parts: " << puffer.teileAnzahl()
        << ", runs: " << lauf->runs << "\n";
    for (const QString& file : lauf->result.geschriebeneDateien) out << "wrote " << file << "\n";
    for (const QString& name : puffer.fehlendeAusgaben) err << "not written: " << name << "\n";
    out << "result: " << outcomeText(lauf->result) << "\n";
    return lauf->result.ende == transfer::RunEnde::Fertig ? 0 : 1;
}

const bool registered = registerCommand({"run", Usage, run});

} // namespace
} // namespace qw::cli
