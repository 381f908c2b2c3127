#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// Number texts with "." as decimal separator, whatever the locale.
namespace qw::num {

// Like SQLite's text for a REAL: 15 significant digits, always with a
// decimal point or exponent ("1.0", "0.5", "1.0e-05").
QString sqliteReal(double v);

// Shortest round-trip text with trailing zeros trimmed; -0 is written as 0.
QString shortest(double v);

// 15 significant digits as printf's %.15g would write them ("1e-05", "0.1").
QString general(double v, int precision = 15);

// Parses a number with "." as separator; accepts a sign, digits, a
// fraction and an exponent ("1.0e-05", "-3", "+2.5", ".5"). Surrounding
// blanks are ignored. Anything else gives nothing.
std::optional<double> parseDouble(QStringView text);
std::optional<float> parseFloat(QStringView text);
std::optional<qint64> parseInt(QStringView text);

// How a value is rounded to a fixed number of decimals. The modes differ
// only where a value lies on or near a half: -1.005 (in binary a little
// below) and 0.125 (exactly a half) at two decimals.
enum class RoundMode {
    // The exact binary value, exact halves to the even digit, as printf
    // and to_chars do: "-1.00", "0.12".
    HalfEven,
    // The exact binary value, exact halves away from zero: "-1.00", "0.13".
    HalfAwayFromZero,
    // The value's 15-significant-digit decimal text, halves away from zero,
    // so a value rounds as its short text suggests: "-1.01", "0.13"; a
    // float widened to double, 12.345f, gives "12.35".
    HalfAwayOn15Digits,
};

// Trailing zeros after the point, and the point itself when no digit is
// left after it ("1.50" → "1.5", "2.00" → "2").
enum class Zeros { Keep, Trim };

// Fixed point with `decimals` decimals (none below 0), "." as separator,
// no grouping and no minus sign before a value that rounds to zero ("0.00",
// never "-0.00"). NaN and infinities are written as general() writes them.
QString fixed(double v, int decimals, RoundMode mode, Zeros zeros = Zeros::Keep);
void appendFixed(QString& out, double v, int decimals, RoundMode mode, Zeros zeros = Zeros::Keep);
// The same characters into bytes, without a detour through QString.
void appendFixed(QByteArray& out, double v, int decimals, RoundMode mode, Zeros zeros = Zeros::Keep);
// The same characters into buf, which holds FixedRoom of them: their count,
// or -1 when they need more room (very large values).
constexpr int FixedRoom = 96;
int fixedChars(char* buf, double v, int decimals, RoundMode mode);
inline QByteArray fixedBytes(double v, int decimals, RoundMode mode, Zeros zeros = Zeros::Keep) {
    QByteArray out;
    appendFixed(out, v, decimals, mode, zeros);
    return out;
}

// The double that fixed(v, decimals, mode) reads back as; -0 comes back as
// 0, NaN and infinities unchanged.
double roundFixed(double v, int decimals, RoundMode mode);

// Nearest integer, halves to the even neighbour (2.5 → 2, -1.5 → -2).
qint64 roundHalfEven(double v);

// An integer in plain decimal digits, appended.
void appendInt(QByteArray& out, qint64 v);

} // namespace qw::num
