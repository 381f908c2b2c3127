#pragma once

#include <QString>

#include <array>

namespace qw::store {

// One abbreviation row of a headword as the store lists it: which
// dictionary row it is, what it is valid for and its code.
struct AbbreviationRow {
    bool user = false;             // a row of the user dictionary, else of the main one
    quint32 number = 0;            // lfd_Nr of the row in its dictionary's abbreviation table
    QString language;
    QString country;
    QString region;
    std::array<bool, 3> levels{};  // marked for level 1, 2, 3
    QString system;                // the shorthand system's name
    QString engine;
    QString code;                  // the abbreviation code

    // "CU_" or "WB_" and the row number: how the masks name the row.
    QString id() const { return (user ? QStringLiteral("CU_") : QStringLiteral("WB_")) + QString::number(number); }
    // "Cust" or "WB".
    QString dictionaryName() const { return user ? QStringLiteral("Cust") : QStringLiteral("WB"); }

    // A code as the rows hand it out: every "|" of a stored or answered
    // code reads as ";".
    static QString readCode(QString code) {
        if (code.contains(QLatin1Char('|'))) code.replace(QLatin1Char('|'), QLatin1Char(';'));
        return code;
    }

    bool operator==(const AbbreviationRow&) const = default;
};

} // namespace qw::store
