// Draws the specimen sheets of the bundled character set with the outline
// builder: every sign alone, every sign after and before a partner in each
// vowel class, the Kürzel and the seed words, as SVG pages and, through
// rsvg-convert, PNG images.
//   quillwerk-specimen --source DATA_SOURCE_DIR --data PROGRAM_DIR --out DIR [--words WORD_LIST]

#include "DefinitionRows.h"
#include "Specimen.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "engine/OutlineBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

using namespace qw;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    // Gives the argument after the first occurrence of the name. A missing option, or one at the
    // very end, yields an empty string, which the callers treat as not given.
    auto option = [&](const QString& name) {
        const int i = int(args.indexOf(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
    };
    const QString source = option(QStringLiteral("--source"));
    const QString dataDir = option(QStringLiteral("--data"));
    const QString outDir = option(QStringLiteral("--out"));
    // --words is not required: without it the sheets are built without the generated words.
    if (source.isEmpty() || dataDir.isEmpty() || outDir.isEmpty()) {
        err << "usage: quillwerk-specimen --source DIR --data DIR --out DIR\n";
        return 2;
    }
    // Definitions and sources are read before the output folder is made, so bad input leaves no
    // folder behind.
    auto cache = datagen::loadDefinitionsFromFile(QDir(dataDir).filePath(DataFileName));
    if (!cache.ok()) {
        err << "quillwerk-specimen: " << cache.error() << "\n";
        return 1;
    }
    auto sheets = specimen::specimenSheets(source, option(QStringLiteral("--words")));
    if (!sheets.ok()) {
        err << "quillwerk-specimen: " << sheets.error() << "\n";
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        err << "quillwerk-specimen: cannot create " << outDir << "\n";
        return 1;
    }

    engine::OutlineBuilder builder(cache.value(), nullptr);
    // Captures the builder by reference; both live until the end of main, and all pages share the
    // one builder.
    specimen::Builder build = [&](const QString& code) { return specimen::drawCode(builder, code); };

    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) err << "quillwerk-specimen: rsvg-convert not found, writing SVG pages only\n";
    QStringList failures;
    int written = 0;
    for (const specimen::Sheet& sheet : sheets.value()) {
        const size_t per = specimen::ItemsPerPage;
        // Rounds up: 61 items give 120 / 60 = 2 pages, while an empty sheet gives 59 / 60 = 0 and
        // writes no file.
        const int pages = int((sheet.items.size() + per - 1) / per);
        for (int page = 0; page < pages; ++page) {
            // Two digits keep the files in page order when sorted by name, as in "zeichen-01";
            // from page 100 on the number simply grows longer.
            const QString stem = QDir(outDir).filePath(QStringLiteral("%1-%2").arg(sheet.name).arg(page + 1, 2, 10, QLatin1Char('0')));
            const QString svg = specimen::pageSvg(sheet, size_t(page) * per, per, page + 1, pages, build, failures);
            // The SVG has to be on disk before the conversion, which reads it by its file name.
            const Status saved = files::saveAtomically(stem + QStringLiteral(".svg"), svg.toUtf8());
            if (!saved.ok()) {
                err << "quillwerk-specimen: " << saved.error() << "\n";
                return 1;
            }
            ++written;
            if (rsvg.isEmpty()) continue;
            QProcess p;
            p.start(rsvg, {QStringLiteral("--zoom=3"), QStringLiteral("--background-color=white"),
                           QStringLiteral("--output=") + stem + QStringLiteral(".png"), stem + QStringLiteral(".svg")});
            // waitForFinished is also false when the program did not start or ran longer than 60
            // seconds. A failed conversion ends the run at once, leaving the pages written so far.
            if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                err << "quillwerk-specimen: rsvg-convert failed on " << stem << ".svg: " << p.readAllStandardError() << "\n";
                return 1;
            }
        }
    }
    // Codes that failed are reported only after all pages are written, and they alone turn the
    // exit code to 1 here.
    for (const QString& f : failures) err << f << "\n";
    out << "quillwerk-specimen: " << written << " pages in " << QDir(outDir).absolutePath() << ", " << failures.size()
        << " codes failed\n";
    return failures.isEmpty() ? 0 : 1;
}
