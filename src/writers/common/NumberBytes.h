#pragma once

#include <QByteArray>

// Number texts of the generated documents written straight into bytes, the
// same characters as their text forms in WriterNumbers.h.
namespace qw::writers::fmt {

// fixed(v, decimals), appended.
void appendFixed(QByteArray& out, double v, int decimals);

inline QByteArray fixedBytes(double v, int decimals) {
    QByteArray out;
    appendFixed(out, v, decimals);
    return out;
}

// An integer in plain decimal digits, appended.
void appendInt(QByteArray& out, qint64 v);

} // namespace qw::writers::fmt
