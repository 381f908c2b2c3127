#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringView>

#include <optional>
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

// "x,y" as two numbers.
Result<PathPair> readPair(QStringView token);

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

// Fixed notation, halves rounded away from zero, "." as separator and no
// minus sign before a value that rounds to zero.
QString fixedHalfAway(double v, int decimals);
inline QString fmt2(float v) { return fixedHalfAway(double(v), 2); }
// The same text appended to out.
void appendFixedHalfAway(QString& out, double v, int decimals);
inline void appendFmt2(QString& out, float v) { appendFixedHalfAway(out, double(v), 2); }

// v rounded to the given number of decimals, halves away from zero.
double roundHalfAway(double v, int decimals);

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
    // Skips one token (an unread control point); false at the end.
    bool skip();

private:
    TokenReader m_tokens;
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
