#include "TransferCli.h"

#include "common/ProgramFolder.h"
#include "transfer/Questions.h"
#include "transfer/StandardStages.h"
#include "transfer/StandardStages.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"

#include <QDir>

#include <vector>

namespace qw::cli {
namespace {

constexpr int MaxRestarts = 100000;

// skip: words without abbreviation are passed over; omit: they are asked
// about and answered with nothing, which puts in the omission sign; auto:
// automatic outlines.
int modeIndex(const QString& mode) {
    if (mode == QStringLiteral("skip")) return 1;
    if (mode == QStringLiteral("auto")) return 3;
    return 0;
}

struct Ausgaben {
    bool svg = false, pdf = false, html = false, epub = false;
};

// The requests in the order of the program's output buttons. The paged
// formats share one layout and are written by one run; HTML and EPUB each
// get a run of their own, since a layout for EPUB leaves out the page break
// of a paragraph that starts a section, which the HTML page keeps.
std::vector<Ausgaben> ausgabenNachKnopf(const TransferOptions& o) {
    if (o.html && o.epub) return {Ausgaben{false, false, true, false}, Ausgaben{false, false, false, true}};
    return {Ausgaben{o.svg, o.pdf, o.html, o.epub}};
}

} // namespace

bool parseTransferOptions(const QStringList& args, TransferOptions& o, QTextStream& err, bool outputFlags) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        QString v;
        if (outputFlags && a == QStringLiteral("--svg")) o.svg = true;
        else if (outputFlags && a == QStringLiteral("--pdf")) o.pdf = true;
        else if (a == QStringLiteral("--html")) o.html = true;
        else if (outputFlags && a == QStringLiteral("--epub")) o.epub = true;
        else if (a == QStringLiteral("--format")) { if (!value(o.format)) return false; }
        else if (outputFlags && a == QStringLiteral("--out")) { if (!value(o.out)) return false; }
        else if (a == QStringLiteral("--data")) { if (!value(o.data)) return false; }
        else if (a == QStringLiteral("--mode")) { if (!value(o.mode)) return false; }
        else if (outputFlags && a == QStringLiteral("--title")) { if (!value(o.title)) return false; }
        else if (outputFlags && a == QStringLiteral("--author")) { if (!value(o.author)) return false; }
        else if (a == QStringLiteral("--level")) {
            if (!value(v)) return false;
            o.level = v.toInt();
        } else if (a.startsWith(QStringLiteral("--")) || !o.file.isEmpty()) {
            err << "unknown argument: " << a << "\n";
            return false;
        } else {
            o.file = a;
        }
    }
    if (outputFlags && (o.html || o.epub) && (o.svg || o.pdf)) {
        // The program writes one format per output button; a reflowing run
        // lays every paragraph out on one line, which the paged formats
        // would then be drawn from.
        err << "--html and --epub cannot be combined with --svg or --pdf in one run: "
               "the reflowing outputs lay out one line per paragraph; run the paged formats separately\n";
        return false;
    }
    const QStringList modes = {QStringLiteral("skip"), QStringLiteral("omit"), QStringLiteral("auto")};
    return !o.file.isEmpty() && o.level >= 1 && o.level <= 3 && modes.contains(o.mode);
}

Result<std::unique_ptr<store::DataStore>> openStore(UiPort& ui, SettingsValues& settings, const QString& folder) {
    using R = Result<std::unique_ptr<store::DataStore>>;
    auto store = std::make_unique<store::DataStore>(ui, settings, folder);
    store->DBsOeffnen();
    if (!store->DatabasesOpen()) return R::failure(QStringLiteral("The databases in %1 cannot be opened.").arg(folder));
    store->ZeichenDefinitionenLaden();
    if (store->startupState().anyFlag()) return R::failure(store->startupState().MessageText);
    return store;
}

QString dataFolder(const TransferOptions& o) {
    return o.data.isEmpty() ? programFolder() : QDir(o.data).absolutePath() + QLatin1Char('/');
}

Result<TransferLauf> transferAusfuehren(const TransferOptions& o, store::DataStore& store, ScriptedUi& ui,
                                        transfer::TransferSession& session, const QString& outDir,
                                        const std::function<void(transfer::TransferStages&)>& adjust) {
    auto memo = transfer::leseTextdatei(o.file);
    if (!memo) return Result<TransferLauf>::failure(memo.error());
    transfer::TransferMaskState state;
    state.memo = memo.value();
    state.stenoStufe = o.level;
    state.woerterOhneKuerzelIndex = modeIndex(o.mode);
    // Choosing automatic outlines in the mask switches the omission sign to "[_]".
    state.auslassungsZeichenIndex = o.omission >= 0 ? o.omission : o.mode == QStringLiteral("auto") ? 1 : 0;
    state.svgVorschau = !(o.svg || o.pdf || o.html || o.epub);
    state.titel = o.title;
    state.autor = o.author;
    transfer::StaticTransferMask mask(state);
    transfer::TransferSettings& s = session.settings;
    s.MaskeTextUebertragen_auslesen(state, ui);
    s.EditTitel_MTUETyping(o.title);
    s.EditAutor_MTUETyping(o.author);
    s.PageFormat = o.format;
    for (const transfer::Seitenformat& f : transfer::Seitenformate)
        if (f.PageFormat == o.format) s.PageOrientation = f.PageOrientation;
    s.SvgVorschau = state.svgVorschau;
    transfer::StandardStages lookups(store);
    transfer::TransferStages stages = transfer::standardStufen();
    if (adjust) adjust(stages);

    TransferLauf lauf;
    QStringList geschrieben;
    for (const Ausgaben& a : ausgabenNachKnopf(o)) {
        // As an output button: its formats, no answers from an earlier request.
        s.OutputSvg = a.svg;
        s.OutputPdf = a.pdf;
        s.OutputHtml = a.html;
        s.OutputEpub = a.epub;
        session.FremdAufrufAntworten.clear();
        for (;;) {
            ++lauf.runs;
            lauf.result = transfer::TextUebertragen(
                transfer::TransferRunDeps{session, ui, mask, lookups, stages, {}, outDir, true});
            if (lauf.result.ende != transfer::RunEnde::Abgebrochen || !session.HandOverMode || lauf.runs > MaxRestarts)
                break;
            // The question is answered with no abbreviation, remembered for the word.
            transfer::antwortSpeichern(session, QString(), true);
            transfer::fremdaufrufBeenden(session);
            session.AbortRequested = false;
        }
        geschrieben << lauf.result.geschriebeneDateien;
        if (lauf.result.ende != transfer::RunEnde::Fertig) break;
    }
    lauf.result.geschriebeneDateien = geschrieben;
    return lauf;
}

void bisProzessende(std::unique_ptr<transfer::TransferSession> session, std::shared_ptr<transfer::RunBuffer> puffer) {
    // Never destroyed, and still reachable for a leak check.
    static auto* const behalten = new std::vector<std::shared_ptr<void>>;
    behalten->emplace_back(std::move(session));
    behalten->emplace_back(std::move(puffer));
}

QString outcomeText(const transfer::RunErgebnis& r) {
    using transfer::RunEnde;
    switch (r.ende) {
    case RunEnde::Fertig: return QStringLiteral("completed");
    case RunEnde::SpracheUngueltig: return QStringLiteral("invalid language");
    case RunEnde::Abgebrochen: return QStringLiteral("cancelled");
    case RunEnde::OhneVorlage: return QStringLiteral("no page template");
    case RunEnde::Fehler: return QStringLiteral("error");
    }
    return QString();
}

} // namespace qw::cli
