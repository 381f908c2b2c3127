#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringView>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

// The one reader and the number formats of outline path texts.
//
// A stroke group is an optional head ("id" and its letters), "m x,y", a
// command ("c" for relative cubic segments, "l" for the envelope's relative
// lines) and blank-separated "dx,dy" pairs; the envelope ends with "z".
// Groups are separated by "|". Numbers use "." whatever the locale.
namespace qw::engine {

struct PathPair {
    float x = 0;
    float y = 0;
};

// A number of a path text as a 32-bit float, or nothing when the text is
// not a finite number.
std::optional<float> readNumber(QStringView text);

// The texts a thread wrote last for float values, one per slot of a small
// table: the same positions recur from word to word. A value may be written
// in two forms (variant 0 or 1); a text longer than Room is not kept.
template <std::size_t Room>
class RecentNumberTexts {
public:
    // The kept text of v in its variant; empty when none is kept.
    std::string_view find(float v, unsigned variant) const {
        const Slot& s = slot(v, variant);
        if (s.size == 0 || s.bits != std::bit_cast<std::uint32_t>(v) || s.variant != variant) return {};
        return {s.text, s.size};
    }
    void keep(float v, unsigned variant, std::string_view text) {
        if (text.empty() || text.size() > Room) return;
        Slot& s = slot(v, variant);
        s.bits = std::bit_cast<std::uint32_t>(v);
        s.variant = std::uint8_t(variant);
        s.size = std::uint8_t(text.size());
        std::memcpy(s.text, text.data(), text.size());
    }

private:
    struct Slot {
        std::uint32_t bits = 0;
        std::uint8_t variant = 0;
        std::uint8_t size = 0;  // 0: empty
        char text[Room];
    };
    Slot& slot(float v, unsigned variant) {
        return m_slots[((std::bit_cast<std::uint32_t>(v) * 2654435761u) >> 20) ^ variant];
    }
    const Slot& slot(float v, unsigned variant) const {
        return m_slots[((std::bit_cast<std::uint32_t>(v) * 2654435761u) >> 20) ^ variant];
    }
    std::array<Slot, 4096> m_slots{};
};

// "x,y" as two numbers.
Result<PathPair> readPair(QStringView token);
// The same without a reason: false where readPair fails.
bool readPairInto(QStringView token, PathPair& pair);

// The builder's own number form: 15 significant digits of the float widened
// to double (0.475 is written "0.474999994039536").
QString gen15(float v);

// The shortest text that reads back as the same float ("3.5", "0.1").
QString shortestFloat(float v);

// "x,y" in the builder's number form.
QString gen15(PathPair p);

// gen15(v) and gen15(PathPair{x, y}) appended to out.
void appendGen15(QString& out, float v);
void appendGen15(QString& out, float x, float y);

// Walks the blank-separated tokens of a text; runs of blanks count as one
// separator.
class TokenReader {
public:
    explicit TokenReader(QStringView text) : m_text(text) {}
    bool atEnd();
    // The next token, or an empty view at the end.
    QStringView next();
    // The text after the last token read, without leading blanks.
    QStringView rest();

private:
    void skipBlanks();
    QStringView m_text;
    qsizetype m_pos = 0;
};

// One stroke group as written, its head split off; nothing is copied.
struct GroupText {
    QStringView text;       // the whole group
    QStringView head;       // "id…" up to its blank; empty when the group has none
    QStringView data;       // after the head's blank ("m x,y c …"); the whole group without a head
    bool headOnly = false;  // "id…" with no blank and so no data
};

// Splits the head off a group: a group starting with "id" has a head up to
// its first blank.
GroupText splitGroupText(QStringView group);

// An outline path text: stroke groups separated by "|". Walking it yields
// every group in order, empty ones too (an empty text is one empty group).
class OutlinePath {
public:
    explicit OutlinePath(QStringView text) : m_text(text) {}

    class iterator {
    public:
        GroupText operator*() const { return splitGroupText(m_text.mid(m_start, m_end - m_start)); }
        iterator& operator++();
        bool operator==(const iterator& o) const { return m_start == o.m_start; }
        bool operator!=(const iterator& o) const { return m_start != o.m_start; }

    private:
        friend class OutlinePath;
        iterator(QStringView text, qsizetype start);
        QStringView m_text;
        qsizetype m_start = 0;
        qsizetype m_end = 0;
    };

    iterator begin() const { return iterator(m_text, 0); }
    iterator end() const { return iterator(m_text, m_text.size() + 1); }
    // The group after the last "|".
    GroupText lastGroup() const;
    QStringView text() const { return m_text; }

private:
    QStringView m_text;
};

// The parts of one stroke group up to its command.
struct GroupHead {
    QStringView head;       // "id…" without its blank; empty when the group has none
    QStringView xText;      // the move-to point as written
    QStringView yText;
    PathPair start;
    QChar command;          // 'c', 'l', or null when the group ends after the point
    QStringView body;       // everything after the command
};

// Reads head, "m", the point and the command of a group ("|" must not occur).
Result<GroupHead> readGroupHead(QStringView group);

// Every "dx,dy" pair of a body.
Result<std::vector<PathPair>> readPairs(QStringView body);

// Reads pairs one at a time; runs out with an error, never silently.
class PairReader {
public:
    explicit PairReader(QStringView body) : m_tokens(body) {}
    bool atEnd() { return m_tokens.atEnd(); }
    Result<PathPair> next();

private:
    TokenReader m_tokens;
};

// One segment of a stroke group. Points are as written: the move-to point
// absolute, the points of lines and cubics relative to `from`, the point
// the segment starts at (the move-to point plus the ends before it, summed
// as floats).
struct PathSegment {
    enum class Kind { Move, Line, Cubic, Close };
    Kind kind = Kind::Move;
    PathPair from;
    PathPair p[3];  // Move: p[0]; Line: p[0], the end; Cubic: p[0], p[1] the controls, p[2] the end
    PathPair end() const;  // the absolute end point (for Close: `from`)
};

// Walks the segments of a group or of a body of relative pairs, reading
// each number as it comes; a broken text stops it with an error.
//
//     SegmentWalker walk(*head);
//     PathSegment s;
//     while (walk.next(s)) { ... }
//     if (walk.failed()) return failure(walk.error());
class SegmentWalker {
public:
    // A group read by readGroupHead: its move-to point, then its body: cubic
    // segments after "c", lines after "l" (a "z" among them closes).
    explicit SegmentWalker(const GroupHead& group);
    // Which points of a cubic are read: all, the end only, or the second
    // control point only; the others are passed over unread and left zero
    // (without its end read, the walk's current point no longer follows).
    enum class Points { All, EndsOnly, SecondControlOnly };
    // A body of relative pairs after a point, three to a segment for cubics,
    // without a move-to segment of its own.
    SegmentWalker(QStringView body, PathSegment::Kind kind, PathPair start = {}, Points points = Points::All);

    // The next segment; false at the end and when the text breaks off.
    bool next(PathSegment& s);
    // Passes over the next segment without reading its numbers (the current
    // point stays); false at the end and when it is cut short.
    bool skip();
    bool failed() const { return !m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // The text ended inside a segment (error() is "Der Pfad endet vorzeitig.").
    bool endedEarly() const { return m_endedEarly; }
    // Pairs read so far, those of a segment cut short included.
    int pairsRead() const { return m_pairs; }
    // The text after the last segment read, without leading blanks.
    QStringView rest() { return m_tokens.rest(); }

private:
    bool fail(const QString& error);
    TokenReader m_tokens;
    PathSegment::Kind m_kind;
    PathPair m_current;
    Points m_points = Points::All;
    bool m_move = false;
    bool m_endedEarly = false;
    int m_pairs = 0;
    QString m_error;
};

// One stroke group of a finished outline path, for readers outside the
// engine (writers, preview): absolute start and relative pairs.
struct OutlineGroup {
    QString head;           // "", "id", "idr", "idrf", "idz", "idXX", ...
    bool envelope = false;  // head "idz": relative lines, closed
    PathPair start;
    std::vector<PathPair> pairs;
};

// Splits an outline path at "|" and reads every group; empty groups are
// skipped.
Result<std::vector<OutlineGroup>> readOutlinePath(QStringView path);

// Colour number of a head's colour code: 1..9 for r g b c m y n u w, 255 for
// "XX", 0 for none.
int headColour(QStringView head);
bool headBold(QStringView head);

} // namespace qw::engine
