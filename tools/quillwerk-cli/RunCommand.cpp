// quillwerk-cli run FILE ...: a whole transfer on the bundled data, with the
// scripted UI; questions are answered by the chosen mode.

#include "Cli.h"

#include "common/Constants.h"
#include "common/ProgramFolder.h"
#include "common/ScriptedUi.h"
#include "store/Database.h"
#include "transfer/SqlTransferData.h"
#include "transfer/StandardStages.h"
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

Result<std::unique_ptr<store::Database>> openBundledData(const QString& folder) {
    using store::Database;
    auto db = Database::open(folder + DataFileName, Database::Mode::ReadOnly);
    if (!db) return db;
    for (const auto& [file, schema] : {std::pair{MainDictionaryFileName, QStringLiteral("haupt")},
                                       std::pair{UserDictionaryFileName, QStringLiteral("cust")}}) {
        const Status s = db.value()->attach(folder + file, schema, Database::Mode::ReadOnly);
        if (!s) return Result<std::unique_ptr<Database>>::failure(s.error());
    }
    const Status s = db.value()->attachMemory(QStringLiteral("mry"));
    if (!s) return Result<std::unique_ptr<Database>>::failure(s.error());
    return db;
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
    auto db = openBundledData(folder);
    if (!db) {
        err << db.error() << "\n";
        return 1;
    }

    transfer::TransferMaskState state;
    state.memo = memo.value();
    state.stenoStufe = o.level;
    state.woerterOhneKuerzelIndex = modeIndex(o.mode);
    state.auslassungsZeichenIndex = 0;
    state.svgVorschau = !(o.svg || o.pdf || o.html || o.epub);
    transfer::StaticTransferMask mask(state);
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    std::atomic<bool> abort{false};
    transfer::TransferSession session(abort);
    transfer::TransferSettings& s = session.settings;
    s.MaskeTextUebertragen_auslesen(state, ui);
    s.PageFormat = o.format;
    s.SvgVorschau = state.svgVorschau;
    s.OutputSvg = o.svg;
    s.OutputPdf = o.pdf;
    s.OutputHtml = o.html;
    s.OutputEpub = o.epub;
    transfer::SqlTransferData data(*db.value());
    const transfer::TransferStages stages = transfer::standardStufen();
    const QString outDir = o.out.isEmpty() ? folder : QDir(o.out).absolutePath() + QLatin1Char('/');

    transfer::RunErgebnis result;
    int runs = 0;
    for (;;) {
        ++runs;
        result = transfer::TextUebertragen(transfer::TransferRunDeps{session, ui, mask, data, stages, {}, outDir});
        if (result.ende != transfer::RunEnde::Abgebrochen || !session.HandOverMode || runs > MaxRestarts) break;
        // The question is answered with no abbreviation, remembered for the word.
        session.FremdAufrufAntworten.insert(
            fremdAufrufSchluessel(session.FremdaufrufAbsatzNr, session.FremdaufrufWortNr),
            TFremdAufruf_Eintrag{QString(), true});
        session.HandOverMode = session.ChooseOutlineMode = false;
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
