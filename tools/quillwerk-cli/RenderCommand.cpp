// quillwerk-cli render FIXTURE.json OUTDIR [--svg] [--html] [--pdf] [--epub] [--data FILE]
// Runs document writers on a writer fixture (see support/doubles/WriterFixture.h)
// and writes their files into OUTDIR. Page templates named by key come from
// the data file (default: the bundled one beside the program).

#include "Cli.h"

#include "common/Constants.h"
#include "common/ProgramFolder.h"
#include "store/TemplateQueries.h"
#include "support/doubles/ScriptedUi.h"
#include "support/doubles/WriterFixture.h"
#include "writers/epub/EpubBook.h"
#include "writers/html/HtmlPage.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/PdfTextOverlays.h"
#include "writers/svg/SvgDocument.h"

#include <QDir>

namespace qw::cli {
namespace {

using namespace qw::writers;

struct Format {
    const char* flag;
    quint8 WriterGlobals::*outputFlag;
    WriterOutcome (*write)(WriterFixture&);
};

// The writers in the transfer's order.
const Format kFormats[] = {
    {"--svg", &WriterGlobals::OutputSvg, [](WriterFixture& fx) { return fx.schreiben(TextUebertragenSVG); }},
    {"--html", &WriterGlobals::OutputHtml, [](WriterFixture& fx) { return fx.schreiben(TextUebertragenHTML); }},
    // The fixture's KurvePDF are the engine's paths: the overlays go in front first.
    {"--pdf", &WriterGlobals::OutputPdf,
     [](WriterFixture& fx) {
         pdfTextlagenZumischen(fx.doc);
         return fx.schreiben([](const WriterDocument& d, const WriterGlobals& g) { return TextUebertragenPDF(d, g); });
     }},
    {"--epub", &WriterGlobals::OutputEpub, [](WriterFixture& fx) { return fx.schreiben(TextUebertragenEPUB); }},
};

int render(const QStringList& argsIn, QTextStream& out, QTextStream& err) {
    QStringList args = argsIn;
    QString dataFile = QDir(programFolder()).filePath(DataFileName);
    const int dataAt = int(args.indexOf(QStringLiteral("--data")));
    if (dataAt >= 0) {
        if (dataAt + 1 >= args.size()) {
            err << "render: --data needs a file\n";
            return 2;
        }
        dataFile = args.at(dataAt + 1);
        args.remove(dataAt, 2);
    }
    std::vector<const Format*> chosen;
    for (const Format& f : kFormats)
        if (args.removeAll(QString::fromLatin1(f.flag)) > 0) chosen.push_back(&f);
    if (args.size() != 2 || chosen.empty()) {
        err << "usage: render FIXTURE.json OUTDIR [--svg] [--html] [--pdf] [--epub] [--data FILE]\n";
        return 2;
    }
    const QString fixture = args.at(0);
    const QString outDir = args.at(1);
    if (!QDir().mkpath(outDir)) {
        err << "render: cannot create " << outDir << "\n";
        return 1;
    }
    auto loaded = loadWriterFixture(fixture, [&](const QString& key) { return store::readPageTemplateFromFile(dataFile, key); });
    if (!loaded.ok()) {
        err << "render: " << loaded.error() << "\n";
        return 1;
    }
    WriterFixture fx = std::move(loaded).value();
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    fx.doc.ui = &ui;
    fx.doc.outputFolder = outDir;
    int code = 0;
    for (const Format* f : chosen) {
        fx.globals.*(f->outputFlag) = 1;
        const WriterOutcome outcome = f->write(fx);
        if (outcome.written)
            out << "wrote " << outcome.file << "\n";
        else
            code = 1;
        // One that gave up stops the writers after it.
        if (outcome.aufgegeben) break;
    }
    for (const QString& text : ui.dialogTexts()) err << "message: " << QString(text).replace(QLatin1Char('\n'), QStringLiteral(" | ")) << "\n";
    return code;
}

const bool registered = registerCommand({"render", "render FIXTURE.json OUTDIR [--svg] [--html] [--pdf] [--epub] [--data FILE]", render});

} // namespace
} // namespace qw::cli
