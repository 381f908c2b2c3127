#pragma once

#include "store/AbbreviationRow.h"

#include <QList>
#include <QString>

#include <atomic>

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

// Which case forms a lookup tries after the text itself.
enum class Formen {
    Wortteil,   // all capitals: first kept, rest small; first capital, rest small; all small
    Wortkette,  // all capitals: first kept, rest small; first letter's case flipped; all small
};

struct Suche {
    QString wort;        // the part's text or the chain text, stored substitutes in
    QString notiz;       // passed with the first form only
    int stufe = 1;       // lookup level
    QString sprache1;
    QString sprache2;
    Formen formen = Formen::Wortteil;
};

struct Fund {
    QVector<store::AbbreviationRow> rows;  // the rows of the first form that has any; empty: none
    QString form;                // that form
    quint32 UebergabeNrWB = 0;   // last headword number found: the user's, then the main dictionary's
};

// Tries the forms in order; for each, the headword in the user and the main
// dictionary, then its rows of exactly the level and, when there are none,
// of the level and the levels below. Stops early when abbruch is set.
Fund abkuerzungenSuchen(store::DataStore& store, const Suche& suche, const std::atomic<bool>& abbruch);

} // namespace qw::transfer
