#include "DictionarySource.h"

#include "common/Files.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace qw::datagen {

QString storedHeadword(const QString& printed) {
    QString s = printed;
    s.replace(QLatin1Char('"'), QChar(0x00AF));
    s.replace(QLatin1Char('['), QChar(0x00D0));
    s.replace(QLatin1Char(']'), QChar(0x00F0));
    s.replace(QLatin1Char('{'), QChar(0x00D5));
    s.replace(QLatin1Char('}'), QChar(0x00F5));
    return s;
}

Result<std::vector<DictionaryEntry>> readDictionaryFolder(const QString& dir) {
    using R = Result<std::vector<DictionaryEntry>>;
    QStringList paths;
    QDirIterator it(dir, {QStringLiteral("*.tsv")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) paths << it.next();
    std::sort(paths.begin(), paths.end());
    std::vector<DictionaryEntry> out;
    for (const QString& path : paths) {
        auto bytes = files::readAll(path);
        if (!bytes.ok()) return R::failure(bytes.error());
        const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1String("##"))) continue;
            const QStringList cols = line.split(QLatin1Char('\t'));
            auto fail = [&](const QString& why) { return R::failure(QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(why)); };
            if (cols.size() < 2 || cols.size() > 5) return fail(QStringLiteral("2 to 5 columns separated by tabs expected"));
            DictionaryEntry e;
            e.file = path;
            e.line = i + 1;
            e.headword = cols[0];
            e.code = cols[1].trimmed();
            if (e.headword.isEmpty() || e.headword != e.headword.trimmed()) return fail(QStringLiteral("headword empty or padded"));
            if (e.code.isEmpty()) return fail(QStringLiteral("no code"));
            if (cols.size() > 2 && !cols[2].trimmed().isEmpty()) {
                e.levels = {false, false, false};
                for (const QChar c : cols[2].trimmed()) {
                    if (c < QLatin1Char('1') || c > QLatin1Char('3')) return fail(QStringLiteral("levels are digits 1 to 3"));
                    e.levels[size_t(c.unicode() - '1')] = true;
                }
            }
            if (cols.size() > 3 && !cols[3].trimmed().isEmpty()) e.language = cols[3].trimmed();
            if (e.language.size() != 3) return fail(QStringLiteral("language is a three-letter code"));
            if (cols.size() > 4) e.note = cols[4].trimmed();
            out.push_back(e);
        }
    }
    return out;
}

Result<std::vector<ReplacementRule>> readReplacementTable(const QString& path) {
    using R = Result<std::vector<ReplacementRule>>;
    auto bytes = files::readAll(path);
    if (!bytes.ok()) return R::failure(bytes.error());
    std::vector<ReplacementRule> rules;
    const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        line.replace(QChar(0x2423), QLatin1Char(' '));
        const int bar = int(line.indexOf(QLatin1Char('|')));
        if (bar <= 0) return R::failure(QStringLiteral("%1:%2: a rule \"Von|Zu\" with a non-empty Von expected").arg(path).arg(i + 1));
        rules.push_back({line.left(bar), line.mid(bar + 1)});
    }
    return rules;
}

QString replacementTableText(const std::vector<ReplacementRule>& rules) {
    QString text;
    for (const auto& r : rules) text += r.from + QLatin1Char('|') + r.to + QStringLiteral("\r\n");
    return text;
}

} // namespace qw::datagen
