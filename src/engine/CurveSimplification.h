#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"
#include "engine/MessageSink.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <vector>

// Simplifying stroke groups and moving a partial word into the word.
namespace qw::engine {

// One point of a parsed stroke group.
struct clsKoordinaten {
    QChar PArt;            // 'P' on-curve, 'A' control point, 'L' removed by a merge
    bool Loeschen = false;
    float Xrel = 0, Yrel = 0;
    float Xabs = 0, Yabs = 0;
    float Laenge = 0;      // squared handle length
    float XabsNeu = 0, YabsNeu = 0;
};

using KoordinatenListe = std::vector<clsKoordinaten>;

constexpr float SteigungsToleranz = 0.005f;
constexpr float HenkelVerhaeltnisToleranz = 0.1f;
constexpr float GelenkToleranz = 2.5f;
constexpr float PunkteLoeschenToleranz = 0.0009f;
constexpr int PunkteLoeschenGrenze = 10000;
constexpr bool KurvenOptimierungAn = true;

// Reads a stroke group into points (kinds P A A P ...); returns its head
// with the head's blank ("" when the group has none).
Result<QString> KoordinatenEinlesen(QStringView Gruppe, KoordinatenListe& Punkte);

// The group re-written with two decimals; with Optimieren, smooth joints are
// merged first. A group that cannot be read gives an empty text.
Result<QString> KurvenOptimierung(QStringView Gruppe, bool Optimieren, KoordinatenListe& KurvenKoordinaten);

// Merges the joints of one run in the given order ("1,3", "2", ...).
void PunkteLoeschen(KoordinatenListe& Punkte, int LaufStart, QStringView Reihenfolge);

// The merge orders for a run of 1 to 19 joints.
const std::vector<QString>& MergeOrders(int runLength);

// Resets an outline record; Strichstaerke and StenoStufe keep their values.
void TeilwortLeeren(EinWortType& Wort);

// Appends the partial word to the word: base line to word coordinates,
// curves simplified, width and margins merged. A partial word whose path
// cannot be read leaves the word unchanged (with a message).
void TeilwortInsWort(EinWortType& Wort, EinWortType& Teilwort, KoordinatenListe& KurvenKoordinaten,
                     MessageSink& messages);

} // namespace qw::engine
