// Builds the bundled database files from the readable sources, or checks
// built files.
//   quillwerk-datagen build --source DIR --iso DIR --iso-locale DIR --out DIR [--words FILE]
//   quillwerk-datagen validate --source DIR DIR
//   quillwerk-datagen agreement --source DIR [--words FILE]

#include "DataBuilder.h"
#include "DataValidator.h"
#include "DictionarySource.h"
#include "RuleAgreement.h"

#include <QDir>

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    auto option = [&](const QString& name) {
        const int i = int(args.indexOf(name));
        if (i < 0 || i + 1 >= args.size()) return QString();
        const QString v = args.at(i + 1);
        args.remove(i, 2);
        return v;
    };
    if (args.isEmpty()) {
        err << "usage: quillwerk-datagen build|validate|agreement ...\n";
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("build")) {
        qw::datagen::BuildInputs in;
        in.sourceDir = option(QStringLiteral("--source"));
        in.isoDir = option(QStringLiteral("--iso"));
        in.isoLocaleDir = option(QStringLiteral("--iso-locale"));
        in.outDir = option(QStringLiteral("--out"));
        in.wordList = option(QStringLiteral("--words"));
        if (in.sourceDir.isEmpty() || in.isoDir.isEmpty() || in.outDir.isEmpty()) {
            err << "build needs --source, --iso and --out\n";
            return 2;
        }
        const qw::Status s = qw::datagen::buildDataFiles(in);
        if (!s.ok()) {
            err << "quillwerk-datagen: " << s.error() << "\n";
            return 1;
        }
        return 0;
    }
    if (command == QLatin1String("validate")) {
        const QString source = option(QStringLiteral("--source"));
        if (source.isEmpty() || args.size() != 1) {
            err << "validate needs --source DIR and the folder of the files\n";
            return 2;
        }
        const QStringList problems = qw::datagen::validateDataFiles(args.first(), source, true);
        for (const QString& p : problems) err << p << "\n";
        return problems.isEmpty() ? 0 : 1;
    }
    if (command == QLatin1String("agreement")) {
        const QString source = option(QStringLiteral("--source"));
        if (source.isEmpty()) {
            err << "agreement needs --source DIR\n";
            return 2;
        }
        auto entries = qw::datagen::readDictionaryFolder(QDir(source).filePath(QStringLiteral("dictionary")));
        if (!entries.ok()) {
            err << "quillwerk-datagen: " << entries.error() << "\n";
            return 1;
        }
        const auto reasons = qw::datagen::readAgreementReasons(QDir(source).filePath(QStringLiteral("rules/disagreements.tsv")));
        QString words = option(QStringLiteral("--words"));
        if (words.isEmpty()) words = QStringLiteral("/usr/share/dict/ngerman");
        const auto r = qw::datagen::ruleAgreement(entries.value(), reasons, qw::datagen::ruleLexicon(words, entries.value()));
        QTextStream out(stdout);
        out << "headword\tseed\trules\treason\n";
        for (const QString& d : r.disagreements) out << d << "\n";
        out << QStringLiteral("reproduced %1 of %2 hand-written codes (%3%)\n")
                   .arg(r.reproduced)
                   .arg(r.compared)
                   .arg(r.compared ? 100.0 * r.reproduced / r.compared : 0.0, 0, 'f', 1);
        return 0;
    }
    err << "unknown command " << command << "\n";
    return 2;
}
