#include "writers/common/WriterNumbers.h"

#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace qw::writers::fmt {
namespace {

// Decimal digits of |v| with 15 significant digits, and the position of the
// decimal point: the value is 0.d1d2d3... x 10^point.
struct Digits {
    std::string digits;
    int point = 0;
};

Digits expand(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);  // "d.dddddddddddddde[+-]xx"
    Digits d;
    const size_t e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

} // namespace

QString fixed(double v, int decimals) {
    if (!std::isfinite(v)) return num::general(v);
    if (decimals < 0) decimals = 0;
    std::string kept;  // the digits of the rounded magnitude, scaled by 10^decimals
    if (v != 0.0) {
        const Digits d = expand(v);
        const int keep = d.point + decimals;  // digits before the cut
        if (keep >= 0) {
            kept = d.digits.substr(0, size_t(std::min<int>(keep, int(d.digits.size()))));
            while (int(kept.size()) < keep) kept.push_back('0');
            const bool up = keep < int(d.digits.size()) && d.digits[size_t(keep)] >= '5';
            if (up) {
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
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double roundHalfAway(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    return num::parseDouble(fixed(v, decimals)).value_or(v);
}

qint64 roundHalfEven(double v) { return qint64(std::nearbyint(v)); }

QString stroke(double v) {
    const double r = roundHalfAway(v, 5);
    if (r == 0.0) return QStringLiteral("0");
    return num::general(r, 15);
}

} // namespace qw::writers::fmt
