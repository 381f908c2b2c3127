#pragma once

#include "common/EinWortType.h"
#include "common/OutlineCurve.h"
#include "common/Result.h"
#include "engine/MessageSink.h"
#include "engine/PathText.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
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

// The stroke groups partial words hand over to their word, kept to be
// simplified when the word is done: groups do not depend on one another, so
// a long word's are simplified side by side, and come out in their order.
class GroupSimplification {
public:
    // A group of the screen path: head (with its blank), move-to point, body.
    void screenGroup(QString head, PathPair start, QString body);
    // The same with the body a part of source, which is kept (shared, not copied).
    void screenGroup(QString head, PathPair start, const QString& source, QStringView body);
    // A group of the bold strokes and marks, as written.
    void boldGroup(QString group);
    void boldGroup(const QString& source, QStringView group);
    // Forgets every group kept, keeping the room.
    void clear() { m_jobs.clear(); }
    // A group that failed before it could be read, with the reason.
    void failure(QString error);
    bool empty() const { return m_jobs.empty(); }
    // The simplified groups joined with "|"; each group that failed is left
    // out and shown as "KurvenOptimierung" with its reason, in order. Takes
    // every group kept so far; bold, when given, receives the bold ones.
    // curve, when given, receives the joined groups as numbers (nothing
    // when a number does not fit).
    QString joined(KoordinatenListe& points, MessageSink& messages, QStringList* bold = nullptr,
                   std::optional<OutlineCurve>* curve = nullptr);

private:
    struct Job {
        enum Kind { Screen, Bold, Failed } kind;
        QString head;
        PathPair start;
        QString text;  // the body or group (or the text holding it); then the result or the reason
        qsizetype from = 0, size = -1;  // where in text the body or group is; -1: all of it
        QStringView input() const { return size < 0 ? QStringView(text) : QStringView(text).mid(from, size); }
        bool ok = false;
        std::optional<OutlineCurve> curve;  // the result as numbers
    };
    void run(size_t from, size_t to, KoordinatenListe& points);
    std::vector<Job> m_jobs;
};

// Appends the partial word to the word: base line to word coordinates,
// width and margins merged at once, the groups kept in groups to be
// simplified and appended when the word is done. A partial word whose path
// cannot be read leaves the word unchanged (with a message).
void TeilwortInsWort(EinWortType& Wort, EinWortType& Teilwort, GroupSimplification& groups, MessageSink& messages);

// The same, the groups simplified and appended to the word's path at once;
// the partial word's bold strokes are left simplified.
void TeilwortInsWort(EinWortType& Wort, EinWortType& Teilwort, KoordinatenListe& KurvenKoordinaten,
                     MessageSink& messages);

} // namespace qw::engine
