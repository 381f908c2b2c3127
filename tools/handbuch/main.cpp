// Builds the offline manual into the program folder: "handbuch.htm", the
// pages and drawings below "handbuch/" and the version mark
// "__Stand__<date>". Every outline is drawn by the outline engine from the
// built data files, every transfer example run through the transfer on them.
//   quillwerk-handbuch --source DATA_SOURCE_DIR --data DATA_DIR --out PROGRAM_DIR [--date YYYY-MM-DD]

#include "DefinitionRows.h"
#include "Manual.h"
#include "Specimen.h"
#include "TransferCli.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "engine/OutlineBuilder.h"
#include "writers/svg/SvgDocument.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;

namespace {

// The build date: SOURCE_DATE_EPOCH when set (reproducible builds), else today.
QString buildDate() {
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    const QDate date = ok ? QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).date() : QDate::currentDate();
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    auto option = [&](const QString& name) {
        const int i = int(args.indexOf(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString source = option(QStringLiteral("--source"));
    const QString dataDir = option(QStringLiteral("--data"));
    const QString outDir = option(QStringLiteral("--out"));
    QString date = option(QStringLiteral("--date"));
    if (source.isEmpty() || dataDir.isEmpty() || outDir.isEmpty()) {
        err << "usage: quillwerk-handbuch --source DATA_SOURCE_DIR --data DATA_DIR --out PROGRAM_DIR [--date YYYY-MM-DD]\n";
        return 2;
    }
    if (date.isEmpty()) date = buildDate();
    if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) {
        err << "quillwerk-handbuch: not a date: " << date << "\n";
        return 2;
    }
    auto fail = [&](const QString& what) {
        err << "quillwerk-handbuch: " << what << "\n";
        return 1;
    };

    manual::Sources sources;
    sources.folder = QDir(source).filePath(QStringLiteral("handbuch"));
    sources.date = date;
    auto signs = datagen::readSignFolder(QDir(source).filePath(QStringLiteral("signs")));
    if (!signs.ok()) return fail(signs.error());
    sources.signs = signs.value();
    auto words = datagen::readDictionaryFolder(QDir(source).filePath(QStringLiteral("dictionary")));
    if (!words.ok()) return fail(words.error());
    for (const auto& e : words.value())
        if (e.file.endsWith(QLatin1String("kuerzel.tsv"))) sources.kuerzel.push_back(e);

    auto cache = datagen::loadDefinitionsFromFile(QDir(dataDir).filePath(DataFileName));
    if (!cache.ok()) return fail(cache.error());
    engine::OutlineBuilder builder(cache.value(), nullptr);

    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    auto store = cli::openStore(ui, settings, QDir(dataDir).absolutePath() + QLatin1Char('/'));
    if (!store.ok()) return fail(store.error());

    QTemporaryDir scratch;
    if (!scratch.isValid()) return fail(QStringLiteral("no scratch folder"));
    int examples = 0;

    manual::Drawers drawers;
    drawers.outline = [&](const QString& code) { return specimen::drawCode(builder, code); };
    drawers.transfer = [&](const QString& text, const manual::TransferExample& e) -> Result<manual::TransferResult> {
        using R = Result<manual::TransferResult>;
        const QString folder = scratch.filePath(QString::number(++examples)) + QLatin1Char('/');
        if (!QDir().mkpath(folder)) return R::failure(QStringLiteral("cannot create ") + folder);
        const QString file = folder + QStringLiteral("beispiel.txt");
        const Status saved = files::saveAtomically(file, text.toUtf8());
        if (!saved.ok()) return R::failure(saved.error());
        cli::TransferOptions o;
        o.file = file;
        o.level = e.level;
        o.mode = e.mode;
        o.omission = e.omission;
        o.format = QStringLiteral("A7_1SeiteQ");
        o.svg = true;
        ScriptedUi runUi;
        runUi.allowDefaultAnswers(true);
        transfer::TransferSession session(store.value()->AbortRequested);
        auto lauf = cli::transferAusfuehren(o, *store.value(), runUi, session, folder);
        if (!lauf.ok()) return R::failure(lauf.error());
        if (lauf->result.ende != transfer::RunEnde::Fertig) return R::failure(cli::outcomeText(lauf->result));
        auto svg = files::readAll(folder + writers::SvgDateiName);
        if (!svg.ok()) return R::failure(svg.error());
        manual::TransferResult r;
        r.svg = QString::fromUtf8(svg.value());
        for (const auto& ev : runUi.events())
            if (QStringList{"information", "warning", "error", "message"}.contains(ev.kind)) r.messages << ev.text;
        return r;
    };

    auto files = manual::buildManual(sources, drawers);
    if (!files.ok()) return fail(files.error());

    // A fresh manual: the old pages, drawings and version marks go first.
    const QDir target(outDir);
    if (!target.exists() && !QDir().mkpath(outDir)) return fail(QStringLiteral("cannot create ") + outDir);
    QDir(target.filePath(QStringLiteral("handbuch"))).removeRecursively();
    for (const QString& mark : target.entryList({QStringLiteral("__Stand__*")}, QDir::Files)) QFile::remove(target.filePath(mark));
    int images = 0, pages = 0;
    for (const manual::OutputFile& f : files.value()) {
        const QString path = target.filePath(f.path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) return fail(QStringLiteral("cannot create the folder of ") + path);
        const Status s = files::saveAtomically(path, f.bytes);
        if (!s.ok()) return fail(s.error());
        if (f.path.endsWith(QLatin1String(".svg"))) ++images;
        else if (f.path.endsWith(QLatin1String(".htm"))) ++pages;
    }
    out << "quillwerk-handbuch: " << pages << " pages, " << images << " drawings, " << examples << " transfer examples, version "
        << date << " in " << target.absolutePath() << "\n";
    return 0;
}
