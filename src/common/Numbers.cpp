#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace qw::num {
namespace {

QString fromChars(const char* first, const char* last) {
    return QString::fromLatin1(first, int(last - first));
}

// Blank-trimmed Latin-1 copy of a number text, or nothing when it holds
// characters that no number has.
std::optional<std::string> asciiNumber(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20) ++b;
    while (e > b && text[e - 1].unicode() <= 0x20) --e;
    if (b == e) return std::nullopt;
    std::string s;
    s.reserve(size_t(e - b));
    for (qsizetype i = b; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) return std::nullopt;
        s.push_back(char(c));
    }
    // from_chars takes a "-" but no "+"; one "+" is accepted here, never two signs.
    if (s[0] == '+') {
        s.erase(0, 1);
        if (s.empty() || s[0] == '+' || s[0] == '-') return std::nullopt;
    }
    return s;
}

} // namespace

QString general(double v, int precision) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    return fromChars(buf, r.ptr);
}

QString sqliteReal(double v) {
    QString s = general(v, 15);
    if (!std::isfinite(v)) return s;
    const int e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        if (s.lastIndexOf(QLatin1Char('.'), e) < 0) s.insert(e, QStringLiteral(".0"));
        return s;
    }
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}

QString shortest(double v) {
    if (v == 0.0) return QStringLiteral("0");
    if (!std::isfinite(v)) return general(v);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return fromChars(buf, r.ptr);
}

QString fixed(double v, int decimals) {
    if (!std::isfinite(v)) return general(v);
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    QString s = fromChars(buf, r.ptr);
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s[i] != QLatin1Char('0') && s[i] != QLatin1Char('.')) { allZero = false; break; }
        if (allZero) s.remove(0, 1);
    }
    return s;
}

std::optional<double> parseDouble(QStringView text) {
    auto s = asciiNumber(text);
    if (!s) return std::nullopt;
    double v = 0;
    const char* first = s->data();
    const char* last = first + s->size();
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    // from_chars also reads "inf" and "nan"; a number text never holds them.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> parseFloat(QStringView text) {
    auto d = parseDouble(text);
    if (!d) return std::nullopt;
    if (std::fabs(*d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(*d);
}

std::optional<qint64> parseInt(QStringView text) {
    auto s = asciiNumber(text);
    if (!s) return std::nullopt;
    qint64 v = 0;
    const char* first = s->data();
    const char* last = first + s->size();
    auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return v;
}

} // namespace qw::num
