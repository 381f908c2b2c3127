#include "writers/common/BasicTextCleaner.h"

#include "common/GermanText.h"
#include "writers/common/WriterText.h"

namespace qw::writers {

QString basicTextBereinigen(const QString& text, int mode, const QStringList& braceTokens) {
    QString t = text;
    const bool markupMode = mode == 1;
    if (markupMode) {
        t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        t.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        t.replace(ErsatzAnfuehrung, QStringLiteral("&quot;"));
    }
    t.replace(QChar(0x00D5), QLatin1Char('{'));
    t.replace(QChar(0x00F5), QLatin1Char('}'));
    t.replace(QChar(0x00D0), QLatin1Char('['));
    t.replace(QChar(0x00F0), QLatin1Char(']'));
    if (t.contains(QLatin1Char('{')) && t.contains(QLatin1Char('}'))) {
        for (const QString& token : braceTokens)
            if (token.size() == 3) t.replace(token, token.mid(1, 1));
    }
    if (markupMode) {
        t.replace(QStringLiteral("{&amp;}"), QStringLiteral("&amp;"));
        t.replace(QStringLiteral("{ }"), QStringLiteral(" "));
        t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        t.replace(QChar(0x2039), QStringLiteral("&#8249;"));
        t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        t.replace(QChar(0x203A), QStringLiteral("&#8250;"));
        t.replace(QLatin1Char('['), QStringLiteral("&#x005B;"));
        t.replace(QLatin1Char(']'), QStringLiteral("&#x005D;"));
        t.replace(QLatin1Char('{'), QStringLiteral("&#x007B;"));
        t.replace(QLatin1Char('}'), QStringLiteral("&#x007D;"));
        t = text::dropXmlForbidden(t);
    }
    t.remove(QChar(0x00AC));
    return t;
}

} // namespace qw::writers
