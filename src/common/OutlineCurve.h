#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace qw {

// The screen path of a built outline as numbers: its stroke groups with
// every coordinate in hundredths, as the path text writes it with two
// decimals. It holds exactly what that text holds; the text is made from it
// where a path is written as text. Copies share their lists until one
// of them changes.
class OutlineCurve {
public:
    struct Pair {
        qint32 x = 0;
        qint32 y = 0;
        bool zero() const { return x == 0 && y == 0; }
    };
    struct Group {
        QString head;         // "id", "idrf", "idz", ... without its blank; empty when none
        bool lines = false;   // relative lines (" l") instead of relative cubic segments (" c")
        bool closed = false;  // ends with " z"
        Pair start;           // the move-to point
        quint32 first = 0;    // its relative pairs in pairs()
        quint32 count = 0;
    };

    // The relative pairs of a group, by index.
    class Pairs {
    public:
        Pair operator[](size_t i) const {
            return m_wide ? m_wide[i] : Pair{m_packed[2 * i], m_packed[2 * i + 1]};
        }

    private:
        friend class OutlineCurve;
        const Pair* m_wide = nullptr;
        const qint16* m_packed = nullptr;
    };

    bool empty() const { return m_groups.empty(); }
    const QList<Group>& groups() const { return m_groups; }
    Pairs pairs(const Group& g) const {
        Pairs p;
        if (m_packed.empty()) p.m_wide = m_pairs.constData() + g.first;
        else p.m_packed = m_packed.constData() + 2 * qsizetype(g.first);
        return p;
    }

    // A new last group, then its relative pairs.
    void beginGroup(QString head, bool lines, Pair start);
    void addPair(Pair p) {
        if (!m_packed.empty()) unpack();
        m_pairs.push_back(p);
        ++m_groups.back().count;
    }
    // Room for this many more groups and pairs.
    void reserve(qsizetype groups, qsizetype pairs) {
        m_groups.reserve(m_groups.size() + groups);
        if (m_packed.empty()) m_pairs.reserve(m_pairs.size() + pairs);
    }
    qsizetype pairTotal() const { return pairCount(); }
    // Ends the last group with " z".
    void close() { m_groups.back().closed = true; }
    // The groups of another path after these, or the first group let go.
    void append(const OutlineCurve& other);
    void prepend(const OutlineCurve& other);
    void removeFirstGroup();
    // Without the room the lists grew into, the pairs in half the room
    // where every number fits.
    void squeeze();
    // Every group's move-to x replaced.
    template <class F> void mapStartX(F f) {
        for (Group& g : m_groups) g.start.x = f(g.start.x);
    }

    // A path text read back, when it is in the form text() writes (heads
    // starting with "id", every number with two decimals); else nothing.
    static std::optional<OutlineCurve> fromText(QStringView text);

    // The path text: groups separated by "|", each "head m x,y c dx,dy ...".
    QString text() const;
    void appendText(QString& out) const;
    // The text of one group without its head and its blank.
    void appendGroupData(QString& out, const Group& g) const;

    // A value as the path text writes it with two decimals (halves away
    // from zero), in hundredths; nothing when it does not fit.
    static std::optional<qint32> hundredths(float v);
    // The float a reader of the path text reads for a number.
    static float value(qint32 h) { return float(double(h) / 100.0); }
    static void appendNumber(QString& out, qint32 h);

private:
    void unpack();
    qsizetype pairCount() const { return m_packed.empty() ? m_pairs.size() : m_packed.size() / 2; }

    QList<Group> m_groups;
    QList<Pair> m_pairs;     // while it is built, or when a number needs more than 16 bits
    QList<qint16> m_packed;  // or x, y of every pair, once squeezed
};

// How the PDF drawing of a path held as numbers is made where it is asked
// for: the stroke width (bold, changed by prozent percent) and how many of
// the path's last groups it draws (an envelope put in front is not drawn).
struct PdfStrich {
    bool fett = false;
    float prozent = 0;
    quint32 gruppen = 0;
};

} // namespace qw
