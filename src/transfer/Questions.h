#pragma once

#include "transfer/Kettenwort.h"
#include "transfer/TransferSession.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <functional>
#include <optional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

// Turns a stored text into a text for the page (plain text cleaning).
using Bereinigen = std::function<QString(const QString&)>;

// The nine lines of a question's context: the asked part's text, then the
// texts of the parts k-4 .. k-1 and k+1 .. k+4 of the same paragraph (empty
// where there is none). In the eight neighbours a CR LF becomes a blank and
// a control code becomes empty; all nine are cleaned.
QStringList kontextWoerter(const KettenAbsatz& absatz, int k, const QString& text, const Bereinigen& bereinigen);

// Records a question of the run for the word-search page: fills
// ContextWords, sets HandOverMode and ChooseOutlineMode and, in every case,
// the cancel flag, so that the run ends after the call. A failure inside is
// shown as "Stenokuerzel_abfragen:" and its message.
void Stenokuerzel_abfragen(QuestionState& fragen, std::atomic<bool>& abortRequested, const KettenAbsatz& absatz, int k,
                           const QString& text, bool auswahl, const Bereinigen& bereinigen, UiPort& ui);

// The answer stored for one position.
struct Antwort {
    QString kuerzel;          // AntwortKuerzel
    bool immerGleich = false;  // AktuellImmerGleich
};

// What the word-search page shows while it serves a question.
struct FrageAnzeige {
    QString suchfeld;          // the asked part, in the disabled search field
    QString links;             // the four parts before it, then " ..."
    QString rechts;            // "... ", then the four parts after it
    bool auswahl = false;      // choose among existing outlines
    QString titel;             // "Stenogramm auswählen...", "Wort ohne Stenokürzel..." or "Unbekanntes Wort..."
    quint32 farbeHell = 0;     // header colour (ARGB) of the light theme
    quint32 farbeDunkel = 0;   // ... and of the dark theme
    bool auswahlMerkenZeigen = false;  // the check box "Auswahl merken", shown unticked
    int stufe = 1;             // the level the page searches at and ticks: the asked part's
};
FrageAnzeige frageAnzeige(const TransferSession& session);

// The header colours of the word-search page outside a question.
constexpr quint32 KopfFarbeHell = 0xFF428BCA;
constexpr quint32 KopfFarbeDunkel = 0xFF2A6596;

// The word search's choice for the pending question (ButtonAuswahlKurztextClick):
// stored under the question's position, replacing an earlier answer there.
void antwortSpeichern(QuestionState& fragen, const QString& kuerzel, bool auswahlMerken);

// Ends the hand-over: the page serves no question any more.
void fremdaufrufBeenden(QuestionState& fragen);

} // namespace qw::transfer
