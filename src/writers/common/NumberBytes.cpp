#include "writers/common/NumberBytes.h"

#include "writers/common/WriterNumbers.h"

#include <charconv>
#include <cmath>

namespace qw::writers::fmt {

// The digits of fixed() on the stack: 15 significant digits from to_chars,
// cut after `decimals` and rounded half away from zero on the digits.
void appendFixed(QByteArray& out, double v, int decimals) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(v) || decimals > 40 || std::fabs(v) >= 1e21) {
        out += fixed(v, decimals).toLatin1();
        return;
    }
    char kept[96];  // at most 21 + 1 + 40 digits
    int n = 0;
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
            for (; n < keep; ++n) kept[n] = n < 15 ? digits[n] : '0';
            if (keep < 15 && digits[keep] >= '5') {
                int i = n - 1;
                while (i >= 0 && kept[i] == '9') kept[i--] = '0';
                if (i >= 0) {
                    ++kept[i];
                } else {
                    for (int k = n; k > 0; --k) kept[k] = kept[k - 1];
                    kept[0] = '1';
                    ++n;
                }
            }
        }
    }
    // Leading zeros up to "0.00…".
    const int pad = decimals + 1 - n;
    if (pad > 0) {
        for (int k = n - 1; k >= 0; --k) kept[k + pad] = kept[k];
        for (int k = 0; k < pad; ++k) kept[k] = '0';
        n += pad;
    }
    const int intLen = n - decimals;
    int lead = 0;
    while (lead + 1 < intLen && kept[lead] == '0') ++lead;
    bool zero = true;
    for (int k = 0; k < n; ++k)
        if (kept[k] != '0') zero = false;
    if (v < 0 && !zero) out += '-';
    out.append(kept + lead, intLen - lead);
    if (decimals > 0) {
        out += '.';
        out.append(kept + intLen, decimals);
    }
}

void appendInt(QByteArray& out, qint64 v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

} // namespace qw::writers::fmt
