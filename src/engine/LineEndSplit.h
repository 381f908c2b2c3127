#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"
#include "engine/MessageSink.h"

#include <QHash>
#include <QString>

#include <vector>

// Line-end split variants: an outline divided before a "#" or "=" part, the
// first half ending in the hyphen "&t", both halves complete outlines.
namespace qw::engine {

class OutlineBuilder;

// Outline key with line index (and split suffix) to outline.
using WortKurvenCacheType = QHash<QString, EinWortType>;

struct SplitPoint {
    QString first;   // ends in "#&t"
    QString second;
};

// The split points of a code, found in one pass over it: where each point's
// halves lie in the normalised code. The halves' codes are made (and
// cleaned as they are built) only when asked for, so a long code costs its
// length, not its length times its points.
class SplitPoints {
public:
    explicit SplitPoints(const QString& code);
    int count() const { return int(m_points.size()); }
    QString first(int i) const;
    QString second(int i) const;
    SplitPoint at(int i) const { return {first(i), second(i)}; }

private:
    struct Point {
        qsizetype firstEnd;    // the first half is the code up to here
        const char* hyphen;    // and this after it
        qsizetype secondFrom;  // the second half is the code from here on
    };
    QString m_code;
    std::vector<Point> m_points;
};

// Every split point of a code, in the order they stand in it, with both
// halves' codes cleaned as they are built.
std::vector<SplitPoint> Trennstellen(const QString& code);

// K + "_##" + L + "_W" + i (first half) or "_R" + i (second half).
QString splitKey(const QString& K, int L, int i, bool first);

struct SplitSettings {
    float KiStrichstaerke = 0;   // random stroke-width percentage, 0 = none
    bool KiVariation = false;    // random variation is on
    float KerningVersatzX = 0;
};

// How many variants were stored with both halves; error is set when the
// operation ended early (the halves stored until then stay).
struct SplitResult {
    int variants = 0;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// Builds both halves of every split point and stores them, each with its
// boundaries, PDF path, envelope (unless K holds "_##p1") and widened profile.
SplitResult Worttrennung_fuer_Zeilenende(OutlineBuilder& builder, const QString& Kuerzel, quint8 Farbe, quint8 Fett,
                                         const QString& K, int L, const SplitSettings& settings,
                                         WortKurvenCacheType& WortKurvenCache, MessageSink& messages);

// One half of a split point in two steps, as Worttrennung_fuer_Zeilenende
// builds each: drawn (outline, width and boundaries; false when it could not
// be built), then finished (PDF path, envelope, profile) and stored under
// splitKey(K, L, i, first); false when its key is taken.
bool Trennhaelfte_zeichnen(OutlineBuilder& builder, const SplitPoint& point, quint8 Farbe, quint8 Fett, bool first,
                           const SplitSettings& settings, EinWortType& half);
bool Trennhaelfte_zeichnen(OutlineBuilder& builder, QString code, quint8 Farbe, quint8 Fett,
                           const SplitSettings& settings, EinWortType& half);
bool Trennhaelfte_ablegen(EinWortType half, const QString& K, int L, int i, bool first, const SplitSettings& settings,
                          WortKurvenCacheType& WortKurvenCache, MessageSink& messages);

// Takes the halves from the extra fields of a precomputed entry (groups of
// eight fields). Arbeitswort is the caller's working record, overwritten for
// every half (its Strichstaerke and StenoStufe are kept).
SplitResult Worttrennung_aus_Cache_fuer_Zeilenende(const QString& Text, const QString& Zusatzfelder, quint8 Farbe,
                                                   quint8 Fett, const QString& K, int L, EinWortType& Arbeitswort,
                                                   const SplitSettings& settings,
                                                   WortKurvenCacheType& WortKurvenCache, MessageSink& messages);

// A stored half, or a clear failure when that variant does not exist.
Result<EinWortType> splitVariant(const WortKurvenCacheType& WortKurvenCache, const QString& K, int L, int i,
                                 bool first);

} // namespace qw::engine
