#pragma once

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

// Fixed number of decimals ("12.30" for decimals 2); -0.00 is written as 0.00.
QString fixed(double v, int decimals);

// 15 significant digits as printf's %.15g would write them ("1e-05", "0.1").
QString general(double v, int precision = 15);

// Parses a number with "." as separator; accepts a sign, digits, a
// fraction and an exponent ("1.0e-05", "-3", "+2.5", ".5"). Surrounding
// blanks are ignored. Anything else gives nothing.
std::optional<double> parseDouble(QStringView text);
std::optional<float> parseFloat(QStringView text);
std::optional<qint64> parseInt(QStringView text);

} // namespace qw::num
