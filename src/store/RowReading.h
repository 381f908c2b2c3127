#pragma once

#include "common/DictionaryEntries.h"
#include "common/Numbers.h"
#include "common/UiPort.h"
#include "store/Database.h"

#include <cmath>
#include <limits>

namespace qw::store {

// A whole-number column; NULL gives 0, a value that is no whole number ends
// the caller with a message.
inline qint64 wholeNumber(const Statement& st, const char* column) {
    const QVariant v = st.value(column);
    switch (v.typeId()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::abs(d) < 9.0e15) return qint64(d);
        break;
    }
    case QMetaType::QString:
        if (const auto n = num::parseInt(v.toString())) return *n;
        break;
    default:
        if (!v.isValid() || v.isNull()) return 0;
        break;
    }
    throw Failure(QStringLiteral("Der Wert [%1] der Spalte %2 ist keine ganze Zahl.")
                      .arg(v.toString(), QString::fromLatin1(column)));
}

// A row number (or a reference to one): a whole number from 0 to 2^32 - 1.
// A larger one would be cut to another row's number, so it ends the caller
// with a message.
inline quint32 rowNumber(const Statement& st, const char* column) {
    const qint64 n = wholeNumber(st, column);
    if (n < 0 || n > qint64(std::numeric_limits<quint32>::max()))
        throw Failure(QStringLiteral("Der Wert [%1] der Spalte %2 ist keine gültige Nummer.")
                          .arg(n)
                          .arg(QString::fromLatin1(column)));
    return quint32(n);
}

// One row of WBKuerzel or cuWBKuerzel.
inline TDictWBKuerzelEintrag kuerzelEntry(const Statement& st) {
    TDictWBKuerzelEintrag e;
    e.nrDB = rowNumber(st, "lfd_Nr");
    e.Kuerzel = st.text("Kuerzel");
    e.Sprache = st.text("Sprache");
    e.Land = st.text("Land");
    e.Region = st.text("Region");
    e.Engine = st.text("Engine");
    e.Stufe1 = wholeNumber(st, "Stufe1") != 0 ? 1 : 0;
    e.Stufe2 = wholeNumber(st, "Stufe2") != 0 ? 1 : 0;
    e.Stufe3 = wholeNumber(st, "Stufe3") != 0 ? 1 : 0;
    e.System = qint32(rowNumber(st, "lfd_Nr_System"));
    e.Notiz = rowNumber(st, "lfd_Nr_Notiz");
    return e;
}

} // namespace qw::store
