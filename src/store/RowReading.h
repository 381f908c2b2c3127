#pragma once

#include "common/DictionaryEntries.h"
#include "common/Numbers.h"
#include "common/UiPort.h"
#include "store/Database.h"

#include <cmath>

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

// One row of WBKuerzel or cuWBKuerzel.
inline TDictWBKuerzelEintrag kuerzelEntry(const Statement& st) {
    TDictWBKuerzelEintrag e;
    e.nrDB = quint32(wholeNumber(st, "lfd_Nr"));
    e.Kuerzel = st.text("Kuerzel");
    e.Sprache = st.text("Sprache");
    e.Land = st.text("Land");
    e.Region = st.text("Region");
    e.Engine = st.text("Engine");
    e.Stufe1 = wholeNumber(st, "Stufe1") != 0 ? 1 : 0;
    e.Stufe2 = wholeNumber(st, "Stufe2") != 0 ? 1 : 0;
    e.Stufe3 = wholeNumber(st, "Stufe3") != 0 ? 1 : 0;
    e.System = qint32(wholeNumber(st, "lfd_Nr_System"));
    e.Notiz = quint32(wholeNumber(st, "lfd_Nr_Notiz"));
    return e;
}

} // namespace qw::store
