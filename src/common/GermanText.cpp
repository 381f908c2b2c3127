#include "common/GermanText.h"

#include <QChar>

namespace qw::text {
namespace {

template <typename Map>
QString mapChars(QStringView s, Map map) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(c, s[i + 1]);
            const char32_t m = map(cp);
            if (QChar::requiresSurrogates(m)) {
                out.append(QChar(QChar::highSurrogate(m)));
                out.append(QChar(QChar::lowSurrogate(m)));
            } else {
                out.append(c);
                out.append(s[i + 1]);
            }
            ++i;
            continue;
        }
        const char32_t m = map(char32_t(c.unicode()));
        out.append(QChar::requiresSurrogates(m) ? c : QChar(char16_t(m)));
    }
    return out;
}

} // namespace

QString upper(QStringView s) {
    return mapChars(s, [](char32_t c) { return QChar::toUpper(c); });
}

QString lower(QStringView s) {
    return mapChars(s, [](char32_t c) { return QChar::toLower(c); });
}

QString trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.mid(b, e - b).toString();
}

bool isBlank(QStringView s) {
    for (QChar c : s)
        if (c.unicode() > 0x20) return false;
    return true;
}

QString dropXmlForbidden(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            }
            continue;
        }
        if (c.isLowSurrogate()) continue;
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        out += c;
    }
    return out;
}

} // namespace qw::text
