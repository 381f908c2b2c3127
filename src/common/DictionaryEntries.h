#pragma once

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace qw {

// The numbers of one headword in the main and in the user dictionary; 0 when
// it is not in that dictionary.
struct TDictStichwortEintrag {
    quint32 nrWB = 0;
    quint32 nrCust = 0;
    bool operator==(const TDictStichwortEintrag&) const = default;
};

// One cached abbreviation row. A level flag other than 0 means true.
struct TDictWBKuerzelEintrag {
    quint32 nrDB = 0;
    QString Kuerzel;
    QString Sprache;
    QString Land;
    QString Region;
    QString Engine;
    quint8 Stufe1 = 0;
    quint8 Stufe2 = 0;
    quint8 Stufe3 = 0;
    qint32 System = 0;
    quint32 Notiz = 0;
    bool operator==(const TDictWBKuerzelEintrag&) const = default;
};

// One replacement rule: Von is replaced by Zu.
struct TErsetzung {
    QString Von;
    QString Zu;
    bool operator==(const TErsetzung&) const = default;
};

// A replacement table, keyed 0, 1, 2, ... in the order of its template lines.
using ReplacementRules = QMap<int, TErsetzung>;

// Offset of the n-th cached row of a headword: bits 0 to 6 of n become
// bits 25 to 31, so n = 128 wraps to 0.
constexpr quint32 KeyOffset(int n) { return (quint32(n) & 127u) << 25; }

// Headword text exactly as stored -> its numbers.
using HeadwordCache = QHash<QString, TDictStichwortEintrag>;
// Note number -> note text.
using NoteCache = QHash<quint32, QString>;
using MainNoteCache = NoteCache;
using UserNoteCache = NoteCache;

// The abbreviation rows of one dictionary. Headword numbers below 2^25 keep
// the computed keys h + KeyOffset(n); larger numbers, whose computed keys
// would meet another headword's, are kept apart per headword. Either way a
// headword holds at most 128 rows.
class OutlineRowCache {
public:
    static constexpr int MaxRowsPerHeadword = 128;
    static constexpr quint32 KeyedHeadwordLimit = quint32(1) << 25;

    // Adds the n-th row of headword h; false when that place is taken or out
    // of range (the 129th and later rows of a headword).
    bool add(quint32 h, int n, const TDictWBKuerzelEintrag& row);
    // The n-th row of headword h, or nullptr; a reader walks n = 0, 1, ...
    // until the first gap.
    const TDictWBKuerzelEintrag* find(quint32 h, int n) const;
    // Drops every row of h.
    void removeHeadword(quint32 h);
    // Replaces the rows of h by rows, in their order; returns the positions
    // that did not fit.
    QVector<int> replaceRows(quint32 h, const QVector<TDictWBKuerzelEintrag>& rows);

    // The raw keyed map (headwords below 2^25).
    const QHash<quint32, TDictWBKuerzelEintrag>& keyed() const { return m_keyed; }
    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    void clear();
    void squeeze();

private:
    QHash<quint32, TDictWBKuerzelEintrag> m_keyed;
    QHash<quint32, QVector<TDictWBKuerzelEintrag>> m_large;
};

using MainOutlineCache = OutlineRowCache;
using UserOutlineCache = OutlineRowCache;

// Precomputed outlines: the row number of a WBKuerzel row -> the outline's
// "$"-separated text exactly as stored.
using OutlineCurveCache = QHash<quint32, QString>;

// Lower-cased headwords with "_" -> their row number.
using WordCombinationSet = QHash<QString, quint32>;

} // namespace qw
