#pragma once

#include <QString>
#include <QStringList>

namespace qw::transfer {

// The row text of an abbreviation-row list: rows separated by CR, cells by
// ";", the code in the last cell with every ";" written as "|".

inline QStringList zeilenDerListe(const QString& liste) {
    if (liste.isEmpty()) return {};
    return liste.split(QLatin1Char('\r'));
}

// Cell n of a row; empty when the row has fewer cells.
inline QString zelle(const QString& zeile, int n) { return zeile.section(QLatin1Char(';'), n, n); }

// The abbreviation code of a row: its last cell with "|" turned back into ";".
inline QString kuerzelDerZeile(const QString& zeile) {
    QString code = zeile.mid(zeile.lastIndexOf(QLatin1Char(';')) + 1);
    code.replace(QLatin1Char('|'), QLatin1Char(';'));
    return code;
}

// A pseudo-row for a code that did not come from a dictionary row.
inline QString pseudoZeile(QString code) {
    code.replace(QLatin1Char(';'), QLatin1Char('|'));
    return QStringLiteral("X;;") + code;
}

// Line n of an entry's abbreviation lines (separated by CR); empty when
// there is no such line.
inline QString kuerzelZeile(const QString& zeilen, int n) {
    const QStringList l = zeilen.split(QLatin1Char('\r'));
    return n >= 0 && n < l.size() ? l[n] : QString();
}

} // namespace qw::transfer
