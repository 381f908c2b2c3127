/*
 * Turns outline path texts into floats, pairs, segments and groups, and writes floats back as
 * text. Reading is layered: the path is cut at "|", a group's head is split off, blanks separate
 * the tokens, and each pair token goes through the number reader. The lower layers hand on views
 * into the caller's text, so that text must outlive them; the fully read groups own their data. A
 * segment walk ends with false both at the end and on an error, so its failure state has to be
 * asked for afterwards. The only state shared between calls is a per-thread table of recently
 * written number texts.
 */
#include "engine/PathText.h"

#include "common/Numbers.h"

#include <QList>

#include <array>
#include <bit>
#include <cstring>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstdint>
#include <string>

namespace qw::engine {
namespace {

QString badNumber(QStringView text) {
    return QStringLiteral("'%1' ist keine gültige Zahl.").arg(text.toString());
}

QString pathEndsEarly() { return QStringLiteral("Der Pfad endet vorzeitig."); }

} // namespace

constexpr double kPow10Wide[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ("-12.25", "0.474999994039536"): a value below 2^53 in its
// digits and at most 22 of them after the point. Integer and power of ten
// are exact doubles, so their quotient is the correctly rounded double of
// the decimal; rounding that double to float gives the float nearest to the
// decimal unless the double lies on, or next to, a point halfway between
// two floats, or outside the normal float range: those are left to the full
// reading.
static std::optional<float> readPlainDecimal(QStringView text) {
    // The sign is taken off first and put back on the result, so the digits are gathered as one
    // unsigned integer: "-12.25" gives value 1225 with 2 decimals, then 1225 / 100 = 12.25, then
    // -12.25.
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const bool negative = p != end && *p == u'-';
    if (negative) ++p;
    std::uint64_t value = 0;
    int digits = 0;  // from the first digit that is not a leading zero
    // Digits up to the first other character; false past 16 digits.
    auto run = [&] {
        for (; p != end; ++p) {
            // A character below '0' wraps round to a huge unsigned value, so the single comparison
            // with 9 rejects both sides of the digit range.
            const unsigned d = unsigned(*p) - unsigned(u'0');
            if (d > 9) break;
            value = value * 10 + d;
            // The count runs on across the point, since both calls of run share it. Stopping after
            // 16 digits keeps value below 10^16, so the 64-bit integer cannot overflow; leading
            // zeros are free, and "0.0001" counts as one digit.
            if (value != 0 && ++digits > 16) return false;
        }
        return true;
    };
    const char16_t* const whole = p;
    if (!run()) return std::nullopt;
    const bool digitBeforePoint = p != whole;
    qsizetype decimals = 0;
    bool point = false;
    if (p != end && *p == u'.') {
        point = true;
        const char16_t* const fraction = ++p;
        if (!run()) return std::nullopt;
        decimals = p - fraction;
    }
    if (p != end) return std::nullopt;
    // Nothing here means "not a plain decimal", not "invalid": forms such as ".5" or "5." go on to
    // the full reading. The limit of 22 also keeps the index into kPow10Wide within its last
    // entry.
    if (!digitBeforePoint || (point && decimals == 0) || decimals > 22) return std::nullopt;
    // Zero is answered before the range check below, which would turn it away, and keeps its sign.
    if (value == 0) return negative ? -0.0f : 0.0f;
    if (value >= (std::uint64_t(1) << 53)) return std::nullopt;
    const double d = double(value) / kPow10Wide[decimals];
    if (!(d >= double(std::numeric_limits<float>::min()) && d <= double(std::numeric_limits<float>::max())))
        return std::nullopt;
    // The 29 bits a double has beyond a float's 24: a halfway point has
    // only the highest of them set.
    const std::uint64_t low = std::bit_cast<std::uint64_t>(d) & ((std::uint64_t(1) << 29) - 1);
    const std::uint64_t half = std::uint64_t(1) << 28;
    // Rounding twice, decimal to double and double to float, can go wrong only around a halfway
    // point: the double may have landed on it, or across it, although the decimal lies on the
    // other side. Two units of the last double bit on either side are left out as margin.
    if (low + 2 >= half && low <= half + 2) return std::nullopt;
    const float v = float(d);
    return negative ? -v : v;
}

// Tries the quick decimal reading and falls back to from_chars, which also takes exponents. The
// whole text must be used up, so a trailing character or an inner comma makes it fail.
std::optional<float> readNumber(QStringView text) {
    if (auto plain = readPlainDecimal(text)) return plain;
    char buf[64];
    const qsizetype n = text.size();
    // Texts of 64 or more characters are refused, as they would not fit the buffer.
    if (n == 0 || n >= qsizetype(sizeof buf)) return std::nullopt;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f) return std::nullopt;
        buf[i] = char(c);
    }
    float v = 0;
    auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ptr != buf + n) return std::nullopt;
    // from_chars reports too large and too small alike and leaves v untouched. Reading again as
    // double tells them apart: "1e-46" is below 1 and becomes 0, while "1e39" is not and is
    // refused.
    if (r.ec == std::errc::result_out_of_range) {
        // Below the normal range: take the nearest float through double.
        double d = 0;
        auto rd = std::from_chars(buf, buf + n, d, std::chars_format::general);
        if (rd.ec != std::errc() || rd.ptr != buf + n || std::fabs(d) >= 1.0) return std::nullopt;
        v = float(d);
    } else if (r.ec != std::errc()) {
        return std::nullopt;
    }
    // from_chars accepts "inf" and "nan" as numbers; a path coordinate must be finite.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {

// The first comma of a short token, found without a library call.
qsizetype commaIn(QStringView token) {
    const QChar* d = token.data();
    for (qsizetype i = 0, n = token.size(); i < n; ++i)
        if (d[i] == QLatin1Char(',')) return i;
    return -1;
}

} // namespace

// Both halves are read before pair is written, so the caller's pair keeps its old value on
// failure.
bool readPairInto(QStringView token, PathPair& pair) {
    const qsizetype comma = commaIn(token);
    if (comma < 0) return false;
    const auto x = readNumber(token.left(comma));
    if (!x) return false;
    const auto y = readNumber(token.mid(comma + 1));
    if (!y) return false;
    pair = PathPair{*x, *y};
    return true;
}

// Splits at the first comma only: in "1,2,3" the second half is "2,3", which is no number, so the
// pair fails and the message names that half.
Result<PathPair> readPair(QStringView token) {
    const qsizetype comma = commaIn(token);
    if (comma < 0) return Result<PathPair>::failure(QStringLiteral("'%1' ist kein Koordinatenpaar.").arg(token.toString()));
    auto x = readNumber(token.left(comma));
    if (!x) return Result<PathPair>::failure(badNumber(token.left(comma)));
    auto y = readNumber(token.mid(comma + 1));
    if (!y) return Result<PathPair>::failure(badNumber(token.mid(comma + 1)));
    return PathPair{*x, *y};
}

QString gen15(float v) { return num::general(double(v), 15); }

QString shortestFloat(float v) {
    // Negative zero compares equal to zero and is caught here too; to_chars would write it as
    // "-0".
    if (v == 0.0f) return QStringLiteral("0");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, qsizetype(r.ptr - buf));
}

QString gen15(PathPair p) { return gen15(p.x) + QLatin1Char(',') + gen15(p.y); }

void appendGen15(QString& out, float v) {
    if (!std::isfinite(v)) {
        out += gen15(v);
        return;
    }
    // One table per thread needs no locking. The 27 characters of room hold the longest form a
    // finite float takes here, such as "-1.40129846432482e-45".
    thread_local RecentNumberTexts<27> written;
    std::string_view text = written.find(v, 0);
    // Declared outside the branch because text may point into it until the append below.
    char buf[64];
    if (text.empty()) {
        auto r = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 15);
        text = std::string_view(buf, size_t(r.ptr - buf));
        written.keep(v, 0, text);
    }
    out.append(QLatin1StringView(text.data(), qsizetype(text.size())));
}

void appendGen15(QString& out, float x, float y) {
    appendGen15(out, x);
    out += QLatin1Char(',');
    appendGen15(out, y);
}

void TokenReader::skipBlanks() {
    while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' ')) ++m_pos;
}

bool TokenReader::atEnd() {
    skipBlanks();
    return m_pos >= m_text.size();
}

// An empty view can only mean the end, since a token has at least one character; callers rely on
// this. Calling again at the end gives an empty view again. Only the blank separates, so a tab
// stays part of its token.
QStringView TokenReader::next() {
    const QChar* d = m_text.data();
    const qsizetype n = m_text.size();
    qsizetype pos = m_pos;
    while (pos < n && d[pos] == QLatin1Char(' ')) ++pos;
    const qsizetype start = pos;
    while (pos < n && d[pos] != QLatin1Char(' ')) ++pos;
    m_pos = pos;
    return QStringView(d + start, pos - start);
}

QStringView TokenReader::rest() {
    skipBlanks();
    return m_text.mid(m_pos);
}

// "idr m 1,2" gives head "idr" and data "m 1,2". Just one blank is dropped; further ones stay in
// data and are passed over by the token reader.
GroupText splitGroupText(QStringView group) {
    GroupText g;
    g.text = group;
    g.data = group;
    if (group.startsWith(QLatin1String("id"))) {
        const qsizetype blank = group.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            g.head = group;
            g.data = QStringView();
            g.headOnly = true;
        } else {
            g.head = group.left(blank);
            g.data = group.mid(blank + 1);
        }
    }
    return g;
}

OutlinePath::iterator::iterator(QStringView text, qsizetype start) : m_text(text), m_start(start) {
    // A start equal to the size is still a group, an empty one: "a|" yields "a" at 0 and an empty
    // group at 2. The end position is size + 1, here 3, where no group is looked up.
    if (m_start <= m_text.size()) {
        m_end = m_text.indexOf(QLatin1Char('|'), m_start);
        if (m_end < 0) m_end = m_text.size();
    }
}

OutlinePath::iterator& OutlinePath::iterator::operator++() {
    *this = iterator(m_text, m_end + 1);
    return *this;
}

GroupText OutlinePath::lastGroup() const {
    // Forwards from bar to bar: the forward search is the quicker one.
    qsizetype bar = -1;
    for (qsizetype at = m_text.indexOf(QLatin1Char('|')); at >= 0; at = m_text.indexOf(QLatin1Char('|'), at + 1))
        bar = at;
    // Without a bar the whole text is the last group; a text ending in a bar has an empty one.
    return splitGroupText(bar >= 0 ? m_text.mid(bar + 1) : m_text);
}

PathPair PathSegment::end() const {
    switch (kind) {
    case Kind::Move: return p[0];
    case Kind::Line: return PathPair{from.x + p[0].x, from.y + p[0].y};
    case Kind::Cubic: return PathPair{from.x + p[2].x, from.y + p[2].y};
    case Kind::Close: break;
    }
    return from;
}

// A group without a command counts as cubic here, which does no harm: its body is empty, so the
// walk yields the move-to segment and ends.
SegmentWalker::SegmentWalker(const GroupHead& group)
    : m_tokens(group.body),
      m_kind(group.command == QLatin1Char('l') ? PathSegment::Kind::Line : PathSegment::Kind::Cubic),
      m_current(group.start), m_move(true) {}

SegmentWalker::SegmentWalker(QStringView body, PathSegment::Kind kind, PathPair start, Points points)
    : m_tokens(body), m_kind(kind), m_current(start), m_points(points) {}

// Counts tokens without checking them, so a malformed number goes unnoticed here. With 7 pairs in
// a cubic body two calls succeed, and the third fails after counting the seventh pair.
bool SegmentWalker::skip() {
    if (failed()) return false;
    if (m_move) {
        m_move = false;
        return true;
    }
    const int count = m_kind == PathSegment::Kind::Cubic ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        if (m_tokens.next().isEmpty()) {
            // Running out before a segment's first pair is the regular end; running out later is
            // an error.
            if (i == 0) return false;
            m_endedEarly = true;
            return fail(pathEndsEarly());
        }
        ++m_pairs;
    }
    return true;
}

// The stored text is itself the failure mark, so error must not be empty. Once set it stays, and
// later calls of next and skip return false at once.
bool SegmentWalker::fail(const QString& error) {
    m_error = error;
    return false;
}

bool SegmentWalker::next(PathSegment& s) {
    if (failed()) return false;
    // Set before m_current moves on, since the points of this segment are relative to where it
    // starts.
    s.from = m_current;
    if (m_move) {
        m_move = false;
        s.kind = PathSegment::Kind::Move;
        s.p[0] = m_current;
        return true;
    }
    QStringView token = m_tokens.next();
    if (token.isEmpty()) return false;
    if (m_kind == PathSegment::Kind::Line && token == QLatin1String("z")) {
        // The current point is left where it is, and s.p keeps what the segment before put there;
        // callers must not read points of a Close.
        s.kind = PathSegment::Kind::Close;
        return true;
    }
    s.kind = m_kind;
    const int count = m_kind == PathSegment::Kind::Cubic ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        if (i > 0) token = m_tokens.next();
        if (token.isEmpty()) {
            m_endedEarly = true;
            return fail(pathEndsEarly());
        }
        ++m_pairs;
        // For a line, whose single pair is its end, EndsOnly reads the pair and SecondControlOnly
        // reads none.
        const bool wanted = m_points == Points::All || (m_points == Points::EndsOnly && i + 1 == count) ||
                            (m_points == Points::SecondControlOnly && i == 1);
        if (!wanted) {
            s.p[i] = PathPair{};
            continue;
        }
        auto pair = readPair(token);
        if (!pair.ok()) return fail(pair.error());
        s.p[i] = pair.value();
    }
    // Only the last pair moves the current point; controls do not add up. From 10,20 a cubic with
    // the end pair 3,-1 leads to 13,19. An end that was not read is zero and moves nothing.
    const PathPair d = s.p[count - 1];
    m_current.x += d.x;
    m_current.y += d.y;
    return true;
}

// The views in the result point into group. The parts are read in fixed order: head, "m", point,
// command; what follows the command is left unread, so a broken body shows only when it is walked.
Result<GroupHead> readGroupHead(QStringView group) {
    GroupHead g;
    const GroupText parts = splitGroupText(group);
    if (parts.headOnly) return Result<GroupHead>::failure(pathEndsEarly());
    g.head = parts.head;
    QStringView text = parts.data;
    TokenReader tokens(text);
    const QStringView m = tokens.next();
    if (m.isEmpty()) return Result<GroupHead>::failure(pathEndsEarly());
    if (m != QLatin1String("m"))
        return Result<GroupHead>::failure(QStringLiteral("'%1' steht, wo 'm' erwartet wird.").arg(m.toString()));
    const QStringView point = tokens.next();
    if (point.isEmpty()) return Result<GroupHead>::failure(pathEndsEarly());
    auto p = readPair(point);
    if (!p.ok()) return Result<GroupHead>::failure(p.error());
    // readPair has succeeded on this token, so a comma is certain to be found.
    const qsizetype comma = commaIn(point);
    g.xText = point.left(comma);
    g.yText = point.mid(comma + 1);
    g.start = p.value();
    const QStringView command = tokens.next();
    // A group may end after its point; command then stays null and body empty.
    if (command.isEmpty()) return g;
    if (command != QLatin1String("c") && command != QLatin1String("l"))
        return Result<GroupHead>::failure(
            QStringLiteral("'%1' steht, wo 'c' erwartet wird.").arg(command.toString()));
    g.command = command[0];
    g.body = tokens.rest();
    return g;
}

Result<PathPair> PairReader::next() {
    const QStringView token = m_tokens.next();
    if (token.isEmpty()) return Result<PathPair>::failure(pathEndsEarly());
    return readPair(token);
}

// A blank body gives an empty list. One bad pair fails the whole call, and the pairs read before
// it are dropped.
Result<std::vector<PathPair>> readPairs(QStringView body) {
    std::vector<PathPair> out;
    PairReader reader(body);
    while (!reader.atEnd()) {
        auto p = reader.next();
        if (!p.ok()) return Result<std::vector<PathPair>>::failure(p.error());
        out.push_back(p.value());
    }
    return out;
}

Result<std::vector<OutlineGroup>> readOutlinePath(QStringView path) {
    std::vector<OutlineGroup> out;
    for (const GroupText& text : OutlinePath(path)) {
        if (text.text.trimmed().isEmpty()) continue;
        auto head = readGroupHead(text.text);
        if (!head.ok()) return Result<std::vector<OutlineGroup>>::failure(head.error());
        OutlineGroup g;
        // Copied, so that the result does not depend on the path text staying alive.
        g.head = head->head.toString();
        g.envelope = g.head == QLatin1String("idz");
        g.start = head->start;
        SegmentWalker walk(head.value());
        PathSegment s;
        while (walk.next(s)) {
            // The move-to point is already in g.start and a close has no points, so both add 0
            // pairs.
            const int n = s.kind == PathSegment::Kind::Cubic ? 3 : s.kind == PathSegment::Kind::Line ? 1 : 0;
            g.pairs.insert(g.pairs.end(), s.p, s.p + n);
        }
        // The loop also ends on a broken body; without this check a truncated group would be
        // returned as complete.
        if (walk.failed()) return Result<std::vector<OutlineGroup>>::failure(walk.error());
        out.push_back(std::move(g));
    }
    return out;
}

// Only the character right after "id" is looked up: "idrf" gives 1, "idw" gives 9, and "idz" or
// "idf" give 0. "XX" is tested first and needs both letters; a single X gives 0.
int headColour(QStringView head) {
    if (head.size() < 3 || !head.startsWith(QLatin1String("id"))) return 0;
    if (head.mid(2).startsWith(QLatin1String("XX"))) return 255;
    static const QString codes = QStringLiteral("rgbcmynuw");
    const qsizetype i = codes.indexOf(head[2]);
    return i < 0 ? 0 : int(i) + 1;
}

bool headBold(QStringView head) {
    // The "f" may stand anywhere after "id", so both "idf" and "idrf" are bold.
    return head.startsWith(QLatin1String("id")) && head.mid(2).contains(QLatin1Char('f'));
}

} // namespace qw::engine
