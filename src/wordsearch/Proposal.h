#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace qw::store {
class DataStore;
}

namespace qw::wordsearch {

// What one proposal is built for.
struct VorschlagsAnfrage {
    QString text;                // the search text, already trimmed
    int WortSucheStufe = 3;      // level of the outline lookups
    bool StufeBeachten = false;  // only outlines of exactly that level
    QString sprache1;            // languages of the outline lookups; empty: any
    QString sprache2;
    // Outside a hand-over a whole text that is a headword without an outline
    // at the level is tried once more at level 3 in any language.
    bool normalModus = true;
    // Only outlines of the program's shorthand system.
    bool systemFilter = false;
};

// A proposed abbreviation code for a text that is no headword with an outline.
struct Vorschlag {
    QString kuerzel;                   // the proposed code
    bool WortGanzGefunden = false;     // the whole text, as typed, is a headword
    bool WortGanzMitKuerzel = false;   // ... and has an outline
    quint32 WortSucheNrWB = 0;         // the headword the outline grid lists; 0: none
    quint32 WortSucheNrCust = 0;
    int treffer = 0;                   // headwords with an outline that make up the code
    int ersetzungen = 0;               // replacement rules that changed the code
    QString notiz = QStringLiteral("...");  // note of the last outline taken; "..." when none
    bool abgebrochen = false;          // the cancel flag stopped the search

    // Whether the code rests on the dictionaries or the replacement tables:
    // a text whose every character stayed as it was is no guess.
    bool geraten() const;
};

// Progress of the two passes: characters left from the current start, the
// length of the current candidate, and the pass (1 or 2).
using VorschlagsFortschritt = std::function<void(int links, int laenge, int durchgang)>;

// Splits the text from the left into the longest headwords that have an
// outline, joins their codes with "#", and writes the characters no headword
// took through the three replacement tables. Polls abbruch before every
// candidate; a set flag ends the passes and keeps the rest of the text as
// it is.
Vorschlag vorschlagBilden(store::DataStore& store, const VorschlagsAnfrage& anfrage, const std::atomic<bool>& abbruch,
                          const VorschlagsFortschritt& fortschritt = {});

// The search text with the five stored substitutes in place of the double
// quote, the brackets and the braces.
QString gespeicherteForm(QString text);

// The first fitting outline of a headword and the text of its note (empty
// when it has none).
struct KuerzelUndNotiz {
    QString kuerzel;
    QString notiz;
};
KuerzelUndNotiz stenokuerzelUndNotizSuchen(store::DataStore& store, const QString& Buch, quint32 headword,
                                           const VorschlagsAnfrage& anfrage);

// The code of the first fitting outline of a headword of the user
// dictionary (Buch "cuWB") or the main dictionary ("WB"): rows of the level
// (exact or cumulative), in the first language or "zxx", else in the second,
// higher levels first; empty when none fits.
QString ersterKuerzel(store::DataStore& store, const QString& Buch, quint32 headword, const VorschlagsAnfrage& anfrage);

} // namespace qw::wordsearch
