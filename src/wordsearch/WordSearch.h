#pragma once

#include "common/DictionaryEntries.h"
#include "common/Result.h"
#include "store/AbbreviationRow.h"
#include "wordsearch/Proposal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <atomic>
#include <optional>

namespace qw::store {
class DataStore;
struct ReferenceLists;
} // namespace qw::store

namespace qw::wordsearch {

// Fill colours of the two marks of the search (alpha, red, green, blue).
constexpr quint32 MarkeGruen = 0xFF5CB85C;
constexpr quint32 MarkeOrange = 0xFFF0AD4E;
constexpr quint32 MarkeRot = 0xFFD9534F;
constexpr quint32 MarkeKeine = 0;

// The columns of the outline grid.
constexpr int GitterSpalten = 11;
enum GitterSpalte {
    SpalteNr = 0,
    SpalteWbName,
    SpalteSprache,
    SpalteLand,
    SpalteRegion,
    SpalteStufe1,
    SpalteStufe2,
    SpalteStufe3,
    SpalteStenoSystem,
    SpalteEngine,
    SpalteKuerzel,
};

using Stufen = std::array<bool, 3>;

// The longest text the search takes, as the transfer caps its words: the
// search tries every part of its text, so a pasted paragraph would hold the
// window for seconds.
constexpr qsizetype MaxSuchLaenge = 100;
inline const QString SuchtextZuLang =
    QStringLiteral("Das Wort ist länger als 100 Zeichen und wird auf diese Länge begrenzt.");

// The search field's text as the search takes it: characters up to U+0020
// removed at both ends, then trailing "_"; a longer text is cut to
// MaxSuchLaenge characters (gekuerzt says so).
QString suchtextBereinigen(const QString& text, bool* gekuerzt = nullptr);

// What one word search is run with: the page's state at its start.
struct SuchAnfrage {
    QString text;                 // the search field as typed
    bool handOver = false;        // the page serves a question of the transfer
    int WortSucheStufe = 3;       // the level as the page left it (normal mode)
    int UebertragungsStufe = 1;   // the level the question asks for: a hand-over searches and lists at it
    bool StufeBeachten = false;   // as the last search or transfer left it
    Stufen status{true, false, false};  // the snapshot of the three level boxes
    QString sprache;              // the page's language box (normal mode)
    QString sprache1, sprache2;   // the transfer's two language boxes (hand-over)
    QString ZuletztGespeicherteKuerzelId;
};

// What the search found and what the page shows for it.
struct SuchErgebnis {
    QString suchtext;             // the trimmed text: the field and ArbeitsText
    bool gekuerzt = false;        // the text was cut to MaxSuchLaenge
    bool leer = false;            // the text was empty: no lookups
    QString vorschlag;            // the proposed code when the grid stays empty
    QString notiz = QStringLiteral("...");  // AktuelleNotiz
    QVector<store::AbbreviationRow> zeilen;  // the headword's rows, as the grid lists them
    int auswahl = -1;             // the row to select: the one changed last, else 0
    bool WortGanzGefunden = false;
    bool WortGanzMitKuerzel = false;
    quint32 WortSucheNrWB = 0;
    quint32 WortSucheNrCust = 0;
    int WortSucheStufe = 3;       // the level after the search
    // The level boxes the search sets; none when a selected row sets them.
    std::optional<Stufen> stufenKaesten;
    Stufen status{true, false, false};  // the snapshot, with box 1 set when none was
    quint32 sucheMarke = MarkeKeine;     // RectangleSuchfeld
    quint32 kuerzelMarke = MarkeKeine;   // RectangleStenokuerzel
    bool markenSetzen = false;           // an empty text leaves the marks as they are
    bool abgebrochen = false;
};

// The word search: the whole-word lookup, the proposal when the text is no
// headword with an outline, and the listing of the headword's rows. Its
// lookups keep their statements inside one read transaction.
SuchErgebnis stichwortSuchen(store::DataStore& store, const SuchAnfrage& anfrage, const std::atomic<bool>& abbruch,
                             const VorschlagsFortschritt& fortschritt = {});

// A row of the store as the grid shows it, one cell per column.
QStringList gitterZellen(const store::AbbreviationRow& row);
QList<QStringList> gitterZeilen(const QVector<store::AbbreviationRow>& rows);

// One abbreviation row as the mask loads it.
struct GeladeneZeile {
    Stufen stufen{false, false, false};
    QString sprache;
    QString land;
    QString region;
    QString kuerzel;
    QString notiz = QStringLiteral("...");
    quint32 notizNr = 0;  // the row's note number; 0 for none
};

// Reads the row of a grid id ("WB_n" or "CU_n", prefix in any case) from
// its table by bound parameter, and its note. An unknown prefix gives the
// error text for the user; a missing row gives nothing.
Result<std::optional<GeladeneZeile>> zeileLaden(store::DataStore& store, const QString& id);

// The position text of a selected row: its language, " (n)" for each
// level, four blanks, the row's place from 1 and the number of rows.
QString positionsText(const QStringList& zeile, int nr, int anzahl);

// The checks of the control outline: the whole language text, lower-cased
// and not trimmed, is a language code; the first three characters of the
// country text, upper-cased, are a country code or "---".
bool spracheGueltig(const store::ReferenceLists& lists, const QString& text);
bool landGueltig(const store::ReferenceLists& lists, const QString& text);

// The clean-up of a typed code: trimmed, then every rule of the table in
// key order, each on the result of the ones before.
QString kuerzelBereinigen(const QString& code, const ReplacementRules& rules);
// Every "#" becomes a blank, after trimming.
QString rautenLoeschen(const QString& code);

// The code a check draws: the trimmed field text, ".P" when empty.
QString kontrollKuerzel(const QString& feld);

} // namespace qw::wordsearch
