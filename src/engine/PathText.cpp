#include "engine/PathText.h"

#include "common/Numbers.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace qw::engine {
namespace {

QString badNumber(QStringView text) {
    return QStringLiteral("'%1' ist keine gültige Zahl.").arg(text.toString());
}

QString pathEndsEarly() { return QStringLiteral("Der Pfad endet vorzeitig."); }

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

QString digitsText(bool negative, std::uint64_t scaled, int decimals) {
    std::string digits = std::to_string(scaled);
    if (int(digits.size()) <= decimals) digits.insert(0, size_t(decimals + 1 - int(digits.size())), '0');
    if (decimals > 0) digits.insert(digits.size() - size_t(decimals), 1, '.');
    if (negative && scaled != 0) digits.insert(0, 1, '-');
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

// Decimal expansion rounded by hand, for values where the scaled double
// cannot decide the rounding.
QString exactHalfAway(double v, int decimals) {
    const bool negative = std::signbit(v);
    char buf[1200];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, decimals + 40);
    std::string s(buf, r.ptr);
    const size_t dot = s.find('.');
    std::string kept = s.substr(0, dot) + s.substr(dot + 1, size_t(decimals));
    const bool up = s[dot + 1 + size_t(decimals)] >= '5';
    if (up) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
        if (i < 0) kept.insert(0, 1, '1');
        else ++kept[size_t(i)];
    }
    bool zero = kept.find_first_not_of('0') == std::string::npos;
    if (decimals > 0) kept.insert(kept.size() - size_t(decimals), 1, '.');
    if (negative && !zero) kept.insert(0, 1, '-');
    return QString::fromLatin1(kept.data(), qsizetype(kept.size()));
}

} // namespace

// Plain decimals ("-12.25"): at most 15 digits, at most 8 of them after the
// point. The quotient of two exact doubles is within 2^-53 of the value,
// and such a decimal lies further than that from any halfway point between
// floats, so the float is the nearest one, as from_chars gives it.
static std::optional<float> readPlainDecimal(QStringView text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == QLatin1Char('-');
    if (negative) i = 1;
    std::uint64_t value = 0;
    int digits = 0, decimals = 0;
    bool point = false, digitBeforePoint = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            value = value * 10 + std::uint64_t(c - u'0');
            if (++digits > 15) return std::nullopt;
            if (point) ++decimals;
            else digitBeforePoint = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digitBeforePoint || (point && decimals == 0) || decimals > 8) return std::nullopt;
    const float v = float(double(value) / kPow10[decimals]);
    return negative ? -v : v;
}

std::optional<float> readNumber(QStringView text) {
    if (auto plain = readPlainDecimal(text)) return plain;
    char buf[64];
    const qsizetype n = text.size();
    if (n == 0 || n >= qsizetype(sizeof buf)) return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) return std::nullopt;
        buf[i] = char(c);
    }
    float v = 0;
    auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ptr != buf + n) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) {
        // Below the normal range: take the nearest float through double.
        double d = 0;
        auto rd = std::from_chars(buf, buf + n, d, std::chars_format::general);
        if (rd.ec != std::errc() || rd.ptr != buf + n || std::fabs(d) >= 1.0) return std::nullopt;
        v = float(d);
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

Result<PathPair> readPair(QStringView token) {
    const qsizetype comma = token.indexOf(QLatin1Char(','));
    if (comma < 0) return Result<PathPair>::failure(QStringLiteral("'%1' ist kein Koordinatenpaar.").arg(token.toString()));
    auto x = readNumber(token.left(comma));
    if (!x) return Result<PathPair>::failure(badNumber(token.left(comma)));
    auto y = readNumber(token.mid(comma + 1));
    if (!y) return Result<PathPair>::failure(badNumber(token.mid(comma + 1)));
    return PathPair{*x, *y};
}

QString gen15(float v) { return num::general(double(v), 15); }

QString shortestFloat(float v) {
    if (v == 0.0f) return QStringLiteral("0");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, qsizetype(r.ptr - buf));
}

QString gen15(PathPair p) { return gen15(p.x) + QLatin1Char(',') + gen15(p.y); }

void appendGen15(QString& out, float v) {
    if (!std::isfinite(v)) {
        out += gen15(v);
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 15);
    out.append(QLatin1StringView(buf, qsizetype(r.ptr - buf)));
}

void appendGen15(QString& out, float x, float y) {
    appendGen15(out, x);
    out += QLatin1Char(',');
    appendGen15(out, y);
}

QString fixedHalfAway(double v, int decimals) {
    if (!std::isfinite(v)) return num::general(v);
    if (decimals < 0) decimals = 0;
    if (decimals <= 9) {
        const double scaled = std::fabs(v) * kPow10[decimals];
        if (scaled < 1e9) {
            const double whole = std::floor(scaled);
            const double frac = scaled - whole;
            // The product is exact to far better than 1e-6 here, so only a
            // near tie needs the exact expansion.
            if (std::fabs(frac - 0.5) > 1e-6)
                return digitsText(std::signbit(v), std::uint64_t(frac > 0.5 ? whole + 1 : whole), decimals);
        }
    }
    return exactHalfAway(v, decimals);
}

void appendFixedHalfAway(QString& out, double v, int decimals) {
    if (std::isfinite(v) && decimals >= 0 && decimals <= 9) {
        const double scaled = std::fabs(v) * kPow10[decimals];
        if (scaled < 1e9) {
            const double whole = std::floor(scaled);
            const double frac = scaled - whole;
            if (std::fabs(frac - 0.5) > 1e-6) {
                auto n = std::uint64_t(frac > 0.5 ? whole + 1 : whole);
                const bool negative = std::signbit(v) && n != 0;
                char buf[32];
                char* end = buf + sizeof buf;
                char* p = end;
                for (int i = 0; i < decimals; ++i) {
                    *--p = char('0' + n % 10);
                    n /= 10;
                }
                if (decimals > 0) *--p = '.';
                do {
                    *--p = char('0' + n % 10);
                    n /= 10;
                } while (n != 0);
                if (negative) *--p = '-';
                out.append(QLatin1StringView(p, qsizetype(end - p)));
                return;
            }
        }
    }
    out += fixedHalfAway(v, decimals);
}

double roundHalfAway(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    if (decimals >= 0 && decimals <= 9) {
        // The same rounding as the text form; an integer below 1e9 over an
        // exact power of ten is the double the text reads back as.
        const double scaled = std::fabs(v) * kPow10[decimals];
        if (scaled < 1e9) {
            const double whole = std::floor(scaled);
            const double frac = scaled - whole;
            if (std::fabs(frac - 0.5) > 1e-6) {
                const double n = frac > 0.5 ? whole + 1 : whole;
                if (n == 0) return 0.0;
                const double r = n / kPow10[decimals];
                return std::signbit(v) ? -r : r;
            }
        }
    }
    const auto text = fixedHalfAway(v, decimals);
    return num::parseDouble(text).value_or(v);
}

void TokenReader::skipBlanks() {
    while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' ')) ++m_pos;
}

bool TokenReader::atEnd() {
    skipBlanks();
    return m_pos >= m_text.size();
}

QStringView TokenReader::next() {
    skipBlanks();
    const qsizetype start = m_pos;
    while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char(' ')) ++m_pos;
    return m_text.mid(start, m_pos - start);
}

QStringView TokenReader::rest() {
    skipBlanks();
    return m_text.mid(m_pos);
}

Result<GroupHead> readGroupHead(QStringView group) {
    GroupHead g;
    QStringView text = group;
    if (text.startsWith(QLatin1String("id"))) {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank < 0) return Result<GroupHead>::failure(pathEndsEarly());
        g.head = text.left(blank);
        text = text.mid(blank + 1);
    }
    TokenReader tokens(text);
    const QStringView m = tokens.next();
    if (m.isEmpty()) return Result<GroupHead>::failure(pathEndsEarly());
    if (m != QLatin1String("m"))
        return Result<GroupHead>::failure(QStringLiteral("'%1' steht, wo 'm' erwartet wird.").arg(m.toString()));
    const QStringView point = tokens.next();
    if (point.isEmpty()) return Result<GroupHead>::failure(pathEndsEarly());
    auto p = readPair(point);
    if (!p.ok()) return Result<GroupHead>::failure(p.error());
    const qsizetype comma = point.indexOf(QLatin1Char(','));
    g.xText = point.left(comma);
    g.yText = point.mid(comma + 1);
    g.start = p.value();
    const QStringView command = tokens.next();
    if (command.isEmpty()) return g;
    if (command != QLatin1String("c") && command != QLatin1String("l"))
        return Result<GroupHead>::failure(
            QStringLiteral("'%1' steht, wo 'c' erwartet wird.").arg(command.toString()));
    g.command = command[0];
    g.body = tokens.rest();
    return g;
}

Result<PathPair> PairReader::next() {
    const QStringView token = m_tokens.next();
    if (token.isEmpty()) return Result<PathPair>::failure(pathEndsEarly());
    return readPair(token);
}

bool PairReader::skip() { return !m_tokens.next().isEmpty(); }

Result<std::vector<PathPair>> readPairs(QStringView body) {
    std::vector<PathPair> out;
    PairReader reader(body);
    while (!reader.atEnd()) {
        auto p = reader.next();
        if (!p.ok()) return Result<std::vector<PathPair>>::failure(p.error());
        out.push_back(p.value());
    }
    return out;
}

Result<std::vector<OutlineGroup>> readOutlinePath(QStringView path) {
    std::vector<OutlineGroup> out;
    for (QStringView group : path.split(QLatin1Char('|'))) {
        if (group.trimmed().isEmpty()) continue;
        auto head = readGroupHead(group);
        if (!head.ok()) return Result<std::vector<OutlineGroup>>::failure(head.error());
        OutlineGroup g;
        g.head = head->head.toString();
        g.envelope = g.head == QLatin1String("idz");
        g.start = head->start;
        QStringView body = head->body;
        if (g.envelope) {
            body = body.trimmed();
            if (body.endsWith(QLatin1Char('z'))) body.chop(1);
        }
        auto pairs = readPairs(body);
        if (!pairs.ok()) return Result<std::vector<OutlineGroup>>::failure(pairs.error());
        g.pairs = std::move(pairs.value());
        out.push_back(std::move(g));
    }
    return out;
}

int headColour(QStringView head) {
    if (head.size() < 3 || !head.startsWith(QLatin1String("id"))) return 0;
    if (head.mid(2).startsWith(QLatin1String("XX"))) return 255;
    static const QString codes = QStringLiteral("rgbcmynuw");
    const qsizetype i = codes.indexOf(head[2]);
    return i < 0 ? 0 : int(i) + 1;
}

bool headBold(QStringView head) {
    return head.startsWith(QLatin1String("id")) && head.mid(2).contains(QLatin1Char('f'));
}

} // namespace qw::engine
