// quillwerk-cli run FILE ...: a whole transfer on the bundled data, with the
// scripted UI; questions are answered by the chosen mode.

#include "Cli.h"

#include "common/Constants.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "transfer/StandardStages.h"
#include "transfer/StoreTransferData.h"
#include "transfer/Questions.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <QDir>

namespace qw::cli {
namespace {

constexpr int MaxRestarts = 100000;

struct Options {
    QString file;
    int level = 1;
    QString format = QStringLiteral("A4_1SeiteH");
    bool svg = false, pdf = false, html = false, epub = false;
    QString out;
    QString mode = QStringLiteral("omit");
    QString data;
};

const char* const Usage =
    "run FILE [--level 1|2|3] [--format KEY] [--svg] [--pdf] [--html] [--epub] [--out DIR] [--mode skip|omit|auto] "
    "[--data DIR]";

bool parse(const QStringList& args, Options& o, QTextStream& err) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        QString v;
        if (a == QStringLiteral("--svg")) o.svg = true;
        else if (a == QStringLiteral("--pdf")) o.pdf = true;
        else if (a == QStringLiteral("--html")) o.html = true;
        else if (a == QStringLiteral("--epub")) o.epub = true;
        else if (a == QStringLiteral("--format")) { if (!value(o.format)) return false; }
        else if (a == QStringLiteral("--out")) { if (!value(o.out)) return false; }
        else if (a == QStringLiteral("--data")) { if (!value(o.data)) return false; }
        else if (a == QStringLiteral("--mode")) { if (!value(o.mode)) return false; }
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
    const QStringList modes = {QStringLiteral("skip"), QStringLiteral("omit"), QStringLiteral("auto")};
    if (o.file.isEmpty() || o.level < 1 || o.level > 3 || !modes.contains(o.mode)) return false;
    return true;
}

// skip: words without abbreviation are passed over; omit: they are asked
// about and answered with nothing, which puts in the omission sign; auto:
// automatic outlines.
int modeIndex(const QString& mode) {
    if (mode == QStringLiteral("skip")) return 1;
    if (mode == QStringLiteral("auto")) return 3;
    return 0;
}

// The store on the data folder, opened and loaded as at program start.
Result<std::unique_ptr<store::DataStore>> openStore(UiPort& ui, SettingsValues& settings, const QString& folder) {
    using R = Result<std::unique_ptr<store::DataStore>>;
    auto store = std::make_unique<store::DataStore>(ui, settings, folder);
    store->DBsOeffnen();
    if (!store->DatabasesOpen()) return R::failure(QStringLiteral("The databases in %1 cannot be opened.").arg(folder));
    store->ZeichenDefinitionenLaden();
    if (store->startupState().anyFlag()) return R::failure(store->startupState().MessageText);
    return store;
}

QString outcomeText(const transfer::RunErgebnis& r) {
    using transfer::RunEnde;
    switch (r.ende) {
    case RunEnde::Fertig: return QStringLiteral("completed");
    case RunEnde::SpracheUngueltig: return QStringLiteral("invalid language");
    case RunEnde::Abgebrochen: return QStringLiteral("cancelled");
    case RunEnde::OhneVorlage: return QStringLiteral("no page template");
    case RunEnde::SchrittFehlt: return QStringLiteral("ended before %1 (not built yet)").arg(r.fehlenderSchritt);
    case RunEnde::Fehler: return QStringLiteral("error");
    }
    return QString();
}

int run(const QStringList& args, QTextStream& out, QTextStream& err) {
    Options o;
    if (!parse(args, o, err)) {
        err << "usage: quillwerk-cli " << Usage << "\n";
        return 2;
    }
    QString folder = o.data.isEmpty() ? programFolder() : QDir(o.data).absolutePath() + QLatin1Char('/');
    auto memo = transfer::leseTextdatei(o.file);
    if (!memo) {
        err << memo.error() << "\n";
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

    transfer::TransferMaskState state;
    state.memo = memo.value();
    state.stenoStufe = o.level;
    state.woerterOhneKuerzelIndex = modeIndex(o.mode);
    // Choosing automatic outlines in the mask switches the omission sign to "[_]".
    state.auslassungsZeichenIndex = o.mode == QStringLiteral("auto") ? 1 : 0;
    state.svgVorschau = !(o.svg || o.pdf || o.html || o.epub);
    transfer::StaticTransferMask mask(state);
    std::atomic<bool>& abort = store.value()->AbortRequested;
    transfer::TransferSession session(abort);
    transfer::TransferSettings& s = session.settings;
    s.MaskeTextUebertragen_auslesen(state, ui);
    s.PageFormat = o.format;
    s.SvgVorschau = state.svgVorschau;
    s.OutputSvg = o.svg;
    s.OutputPdf = o.pdf;
    s.OutputHtml = o.html;
    s.OutputEpub = o.epub;
    transfer::StoreTransferData data(*store.value());
    const transfer::TransferStages stages = transfer::standardStufen(*store.value());
    const QString outDir = o.out.isEmpty() ? folder : QDir(o.out).absolutePath() + QLatin1Char('/');

    transfer::RunErgebnis result;
    int runs = 0;
    for (;;) {
        ++runs;
        result = transfer::TextUebertragen(transfer::TransferRunDeps{session, ui, mask, data, stages, {}, outDir});
        if (result.ende != transfer::RunEnde::Abgebrochen || !session.HandOverMode || runs > MaxRestarts) break;
        // The question is answered with no abbreviation, remembered for the word.
        transfer::antwortSpeichern(session, QString(), true);
        transfer::fremdaufrufBeenden(session);
        abort = false;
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
    out << "paragraphs: " << session.wortketten.size() << ", parts: " << transfer::teileGesamt(session.wortketten)
        << ", runs: " << runs << "\n";
    out << "result: " << outcomeText(result) << "\n";
    const bool ok = result.ende == transfer::RunEnde::Fertig || result.ende == transfer::RunEnde::SchrittFehlt;
    return ok ? 0 : 1;
}

const bool registered = registerCommand({"run", Usage, run});

} // namespace
} // namespace qw::cli
