// quillwerk-cli propose WORD... [--svg FILE] [--data DIR]
// Prints, for each word, the level-1 code the automatic outlines of the
// transfer would use and where it comes from; --svg draws them.

#include "Cli.h"
#include "Specimen.h"
#include "TransferCli.h"

#include "CharsetFiller.h"
#include "common/Constants.h"
#include "common/Files.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "engine/OutlineBuilder.h"
#include "store/DataStore.h"
#include "store/WordSearchQueries.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/StandardStages.h"
#include "transfer/AbbreviationLookup.h"
#include "wordsearch/Proposal.h"
#include "wordsearch/RuleWriter.h"

#include <QDir>

namespace qw::cli {
namespace {

struct Proposed {
    QString word;
    QString code;
    QString source;
};

Proposed proposeOne(store::DataStore& store, const store::MainRowNotes& notes, const QString& word) {
    const std::atomic<bool> never{false};
    const transfer::Fund f = transfer::abkuerzungenSuchen(
        store, transfer::Suche{word, QString(), 1, QStringLiteral("deu"), QString(), transfer::Formen::Wortteil}, never);
    const QVector<store::AbbreviationRow>& rows = f.rows;
    if (!rows.isEmpty()) {
        const store::AbbreviationRow& row = rows.first();
        const QString id = row.id();
        QString source;
        if (row.user) source = QStringLiteral("user dictionary");
        else if (notes.noteOf(row.number) == datagen::GeneratedNote) source = QStringLiteral("main dictionary, generated");
        else source = QStringLiteral("main dictionary, hand-written");
        if (rows.size() > 1) source += QStringLiteral(" (%1 rows)").arg(rows.size());
        return {word, row.code, source};
    }
    static const wordsearch::RuleWriter writer(transfer::automaticOutlineRules(store));
    const QString rules = writer.write(word);
    if (!rules.isEmpty()) return {word, rules, QStringLiteral("rules")};
    wordsearch::VorschlagsAnfrage a;
    a.text = word;
    a.WortSucheStufe = 1;
    a.sprache1 = QStringLiteral("deu");
    a.normalModus = false;
    a.systemFilter = true;
    const wordsearch::Vorschlag v = wordsearch::vorschlagBilden(store, a, never);
    if (v.geraten()) return {word, v.kuerzel, QStringLiteral("proposal")};
    return {word, QString(), QStringLiteral("none (the omission sign)")};
}

int propose(const QStringList& argsIn, QTextStream& out, QTextStream& err) {
    QStringList args = argsIn;
    QString svgFile, data;
    for (const auto& [flag, target] : {std::pair{QStringLiteral("--svg"), &svgFile}, std::pair{QStringLiteral("--data"), &data}}) {
        const int at = int(args.indexOf(flag));
        if (at < 0) continue;
        if (at + 1 >= args.size()) {
            err << "propose: " << flag << " needs a value\n";
            return 2;
        }
        *target = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.isEmpty() || std::any_of(args.begin(), args.end(), [](const QString& a) { return a.startsWith(QStringLiteral("--")); })) {
        err << "usage: quillwerk-cli propose WORD... [--svg FILE] [--data DIR]\n";
        return 2;
    }
    TransferOptions o;
    o.data = data;
    const QString folder = dataFolder(o);
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    auto store = openStore(ui, settings, folder);
    if (!store.ok()) {
        err << "propose: " << store.error() << "\n";
        return 1;
    }
    const store::MainRowNotes notes(QDir(folder).filePath(MainDictionaryFileName));
    std::vector<Proposed> all;
    for (const QString& word : args) {
        all.push_back(proposeOne(*store.value(), notes, word));
        out << all.back().word << "\t" << all.back().code << "\t" << all.back().source << "\n";
    }
    if (svgFile.isEmpty()) return 0;

    engine::OutlineBuilder builder(store.value()->characterDefinitions(), nullptr);
    specimen::Builder build = [&](const QString& code) -> Result<EinWortType> {
        EinWortType w;
        QString c = code;
        builder.messages().clearShown();
        const Status s = builder.WoerterbuchZuKurve(w, c, 0, 0);
        if (!s.ok()) return Result<EinWortType>::failure(s.error());
        if (!builder.messages().shown().isEmpty()) return Result<EinWortType>::failure(builder.messages().shown().join(QLatin1Char(' ')));
        return w;
    };
    specimen::Sheet sheet{QStringLiteral("propose"), QStringLiteral("quillwerk-cli propose"), {}};
    for (const Proposed& p : all)
        if (!p.code.isEmpty()) sheet.items.push_back({p.word + QStringLiteral(" (") + p.source + QLatin1Char(')'), p.code});
    QStringList failures;
    const QString svg = specimen::pageSvg(sheet, 0, sheet.items.size(), 1, 1, build, failures);
    for (const QString& f : failures) err << "propose: " << f << "\n";
    const Status saved = files::saveAtomically(svgFile, svg.toUtf8());
    if (!saved.ok()) {
        err << "propose: " << saved.error() << "\n";
        return 1;
    }
    out << "wrote " << svgFile << "\n";
    return failures.isEmpty() ? 0 : 1;
}

const bool registered = registerCommand({"propose", "propose WORD... [--svg FILE] [--data DIR]", propose});

} // namespace
} // namespace qw::cli
