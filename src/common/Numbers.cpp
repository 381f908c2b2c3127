#include "common/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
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

// Room for every fixed text the fast forms below write.
constexpr int kRoom = 96;

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Drops the minus sign of a text whose digits are all zero.
void dropMinusOfZero(std::string& s) {
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
}

// Halves to even on the binary value: to_chars. False when the text does
// not fit the room.
[[gnu::noinline]] bool halfEvenFast(char* buf, double v, int decimals, const char*& p, int& n) {
    const auto r = std::to_chars(buf, buf + kRoom, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return false;
    p = buf;
    n = int(r.ptr - buf);
    if (buf[0] == '-') {
        bool zero = true;
        for (int i = 1; i < n; ++i)
            if (buf[i] != '0' && buf[i] != '.') { zero = false; break; }
        if (zero) ++p, --n;
    }
    return true;
}

std::string halfEvenSlow(double v, int decimals) {
    std::string s(size_t(decimals) + 330, '\0');
    const auto r = std::to_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed, decimals);
    s.resize(size_t(r.ptr - s.data()));
    dropMinusOfZero(s);
    return s;
}

// Halves away from zero on the binary value. The scaled value decides the
// rounding when it is below 1e9 and not within 1e-6 of a half: the product
// is exact to far better than that there. Other values take the exact
// expansion.
inline bool halfAwayFast(char* buf, double v, int decimals, const char*& p, int& n) {
    if (decimals > 9) return false;
    const double scaled = std::fabs(v) * kPow10[decimals];
    if (!(scaled < 1e9)) return false;
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    if (std::fabs(frac - 0.5) <= 1e-6) return false;
    auto digits = std::uint64_t(frac > 0.5 ? whole + 1 : whole);
    const bool negative = std::signbit(v) && digits != 0;
    char* end = buf + kRoom;
    char* q = end;
    for (int i = 0; i < decimals; ++i) {
        *--q = char('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0) *--q = '.';
    do {
        *--q = char('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (negative) *--q = '-';
    p = q;
    n = int(end - q);
    return true;
}

std::string halfAwaySlow(double v, int decimals) {
    const bool negative = std::signbit(v);
    std::string s(size_t(decimals) + 400, '\0');
    const auto r = std::to_chars(s.data(), s.data() + s.size(), std::fabs(v), std::chars_format::fixed, decimals + 40);
    s.resize(size_t(r.ptr - s.data()));
    const size_t dot = s.find('.');
    std::string kept = s.substr(0, dot) + s.substr(dot + 1, size_t(decimals));
    if (s[dot + 1 + size_t(decimals)] >= '5') {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
        if (i < 0) kept.insert(0, 1, '1');
        else ++kept[size_t(i)];
    }
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    if (decimals > 0) kept.insert(kept.size() - size_t(decimals), 1, '.');
    if (negative && !zero) kept.insert(0, 1, '-');
    return kept;
}

// Halves away from zero on the 15 significant digits from to_chars, cut
// after `decimals`, on the stack for values below 1e21 and up to 40
// decimals.
[[gnu::noinline]] bool digits15Fast(char* buf, double v, int decimals, const char*& p, int& n) {
    if (decimals > 40 || !(std::fabs(v) < 1e21)) return false;
    char kept[kRoom];  // at most 21 + 1 + 40 digits
    int k = 0;
    if (v != 0.0) {
        char sci[40];
        const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific, 14);
        // "d.dddddddddddddde[+-]xx": 15 digits, then the exponent.
        char digits[15];
        digits[0] = sci[0];
        for (int i = 0; i < 14; ++i) digits[i + 1] = sci[i + 2];
        int exponent = 0;
        std::from_chars(sci + 17 + (sci[17] == '+' ? 1 : 0), r.ptr, exponent);
        const int keep = exponent + 1 + decimals;
        if (keep >= 0) {
            for (; k < keep; ++k) kept[k] = k < 15 ? digits[k] : '0';
            if (keep < 15 && digits[keep] >= '5') {
                int i = k - 1;
                while (i >= 0 && kept[i] == '9') kept[i--] = '0';
                if (i >= 0) {
                    ++kept[i];
                } else {
                    for (int j = k; j > 0; --j) kept[j] = kept[j - 1];
                    kept[0] = '1';
                    ++k;
                }
            }
        }
    }
    // Leading zeros up to "0.00…".
    const int pad = decimals + 1 - k;
    if (pad > 0) {
        for (int j = k - 1; j >= 0; --j) kept[j + pad] = kept[j];
        for (int j = 0; j < pad; ++j) kept[j] = '0';
        k += pad;
    }
    const int intLen = k - decimals;
    int lead = 0;
    while (lead + 1 < intLen && kept[lead] == '0') ++lead;
    bool zero = true;
    for (int j = 0; j < k; ++j)
        if (kept[j] != '0') { zero = false; break; }
    char* q = buf;
    if (v < 0 && !zero) *q++ = '-';
    for (int j = lead; j < intLen; ++j) *q++ = kept[j];
    if (decimals > 0) {
        *q++ = '.';
        for (int j = intLen; j < k; ++j) *q++ = kept[j];
    }
    p = buf;
    n = int(q - buf);
    return true;
}

std::string digits15Slow(double v, int decimals) {
    std::string kept;  // the digits of the rounded magnitude, scaled by 10^decimals
    if (v != 0.0) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
        const std::string s(buf, r.ptr);  // "d.dddddddddddddde[+-]xx"
        const size_t e = s.find('e');
        const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
        const int keep = std::stoi(s.substr(e + 1)) + 1 + decimals;  // digits before the cut
        if (keep >= 0) {
            kept = digits.substr(0, size_t(std::min<int>(keep, int(digits.size()))));
            while (int(kept.size()) < keep) kept.push_back('0');
            if (keep < int(digits.size()) && digits[size_t(keep)] >= '5') {
                int i = int(kept.size()) - 1;
                while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
                if (i >= 0) ++kept[size_t(i)];
                else kept.insert(kept.begin(), '1');
            }
        }
    }
    while (int(kept.size()) < decimals + 1) kept.insert(kept.begin(), '0');
    const size_t intLen = kept.size() - size_t(decimals);
    size_t lead = 0;
    while (lead + 1 < intLen && kept[lead] == '0') ++lead;
    std::string out = kept.substr(lead, intLen - lead);
    if (decimals > 0) out += '.' + kept.substr(intLen);
    const bool zero = kept.find_first_not_of('0') == std::string::npos;
    if (v < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

// The fixed text of a finite value in buf; false when it needs the slow form.
inline bool fastChars(char* buf, double v, int decimals, RoundMode mode, const char*& p, int& n) {
    switch (mode) {
    case RoundMode::HalfEven: return halfEvenFast(buf, v, decimals, p, n);
    case RoundMode::HalfAwayFromZero: return halfAwayFast(buf, v, decimals, p, n);
    case RoundMode::HalfAwayOn15Digits: return digits15Fast(buf, v, decimals, p, n);
    }
    return false;
}

std::string slowChars(double v, int decimals, RoundMode mode) {
    switch (mode) {
    case RoundMode::HalfEven: return halfEvenSlow(v, decimals);
    case RoundMode::HalfAwayFromZero: return halfAwaySlow(v, decimals);
    case RoundMode::HalfAwayOn15Digits: break;
    }
    return digits15Slow(v, decimals);
}

void trimZeros(const char* p, int& n) {
    bool point = false;
    for (int i = 0; i < n; ++i)
        if (p[i] == '.') { point = true; break; }
    if (!point) return;
    while (p[n - 1] == '0') --n;
    if (p[n - 1] == '.') --n;
}

void appendChars(QString& out, const char* p, int n) { out.append(QLatin1StringView(p, qsizetype(n))); }
void appendChars(QByteArray& out, const char* p, int n) { out.append(p, qsizetype(n)); }

void trimmed(const char* p, int& n, Zeros zeros) {
    if (zeros == Zeros::Trim) trimZeros(p, n);
}

// Values the stack forms leave: long texts, NaN and infinities.
template <class Out>
[[gnu::noinline]] void appendSlow(Out& out, double v, int decimals, RoundMode mode, Zeros zeros) {
    if (!std::isfinite(v)) {
        const QByteArray latin = general(v).toLatin1();
        appendChars(out, latin.constData(), int(latin.size()));
        return;
    }
    const std::string slow = slowChars(v, decimals, mode);
    int n = int(slow.size());
    trimmed(slow.data(), n, zeros);
    appendChars(out, slow.data(), n);
}

template <class Out>
void appendFixedTo(Out& out, double v, int decimals, RoundMode mode, Zeros zeros) {
    if (decimals < 0) decimals = 0;
    char buf[kRoom];
    const char* p = nullptr;
    int n = 0;
    if (std::isfinite(v) && fastChars(buf, v, decimals, mode, p, n)) {
        trimmed(p, n, zeros);
        appendChars(out, p, n);
        return;
    }
    appendSlow(out, v, decimals, mode, zeros);
}

} // namespace

QString fixed(double v, int decimals, RoundMode mode, Zeros zeros) {
    if (!std::isfinite(v)) return general(v);
    decimals = std::max(decimals, 0);
    char buf[kRoom];
    const char* p = nullptr;
    int n = 0;
    if (fastChars(buf, v, decimals, mode, p, n)) {
        trimmed(p, n, zeros);
        return QString::fromLatin1(p, qsizetype(n));
    }
    const std::string slow = slowChars(v, decimals, mode);
    n = int(slow.size());
    trimmed(slow.data(), n, zeros);
    return QString::fromLatin1(slow.data(), qsizetype(n));
}

int fixedChars(char* buf, double v, int decimals, RoundMode mode) {
    static_assert(FixedRoom == kRoom);
    if (!std::isfinite(v)) {
        const QByteArray latin = general(v).toLatin1();
        std::memcpy(buf, latin.constData(), size_t(latin.size()));
        return int(latin.size());
    }
    decimals = std::max(decimals, 0);
    char room[kRoom];
    const char* p = nullptr;
    int n = 0;
    if (fastChars(room, v, decimals, mode, p, n)) {
        std::memcpy(buf, p, size_t(n));
        return n;
    }
    const std::string slow = slowChars(v, decimals, mode);
    if (slow.size() > size_t(kRoom)) return -1;
    std::memcpy(buf, slow.data(), slow.size());
    return int(slow.size());
}

void appendFixed(QString& out, double v, int decimals, RoundMode mode, Zeros zeros) {
    appendFixedTo(out, v, decimals, mode, zeros);
}

void appendFixed(QByteArray& out, double v, int decimals, RoundMode mode, Zeros zeros) {
    appendFixedTo(out, v, decimals, mode, zeros);
}

double roundFixed(double v, int decimals, RoundMode mode) {
    if (!std::isfinite(v)) return v;
    if (decimals < 0) decimals = 0;
    if (mode == RoundMode::HalfAwayFromZero && decimals <= 9) {
        // An integer below 1e9 over an exact power of ten is the double
        // its text reads back as.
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
    char buf[kRoom];
    std::string slow;
    const char* p = nullptr;
    int n = 0;
    if (!fastChars(buf, v, decimals, mode, p, n)) {
        slow = slowChars(v, decimals, mode);
        p = slow.data();
        n = int(slow.size());
    }
    double r = v;
    const auto res = std::from_chars(p, p + n, r, std::chars_format::fixed);
    if (res.ec != std::errc()) return v;
    return r == 0.0 ? 0.0 : r;
}

qint64 roundHalfEven(double v) { return qint64(std::nearbyint(v)); }

void appendInt(QByteArray& out, qint64 v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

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
