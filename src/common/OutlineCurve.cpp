#include "common/OutlineCurve.h"

#include <cmath>

namespace qw {

namespace {

// The heads paths have, shared: a group's head then takes no room of its own.
QString sharedHead(QString head) {
    static const QString heads[] = {
        QStringLiteral("id"),    QStringLiteral("idz"),   QStringLiteral("idf"),   QStringLiteral("idXX"),
        QStringLiteral("idXXf"), QStringLiteral("idr"),   QStringLiteral("idg"),   QStringLiteral("idb"),
        QStringLiteral("idc"),   QStringLiteral("idm"),   QStringLiteral("idy"),   QStringLiteral("idn"),
        QStringLiteral("idu"),   QStringLiteral("idw"),   QStringLiteral("idrf"),  QStringLiteral("idgf"),
        QStringLiteral("idbf"),  QStringLiteral("idcf"),  QStringLiteral("idmf"),  QStringLiteral("idyf"),
        QStringLiteral("idnf"),  QStringLiteral("iduf"),  QStringLiteral("idwf")};
    if (head.isEmpty()) return QString();
    for (const QString& h : heads)
        if (h == head) return h;
    return head;
}

} // namespace

void OutlineCurve::beginGroup(QString head, bool lines, Pair start) {
    if (!m_packed.empty()) unpack();
    Group g;
    g.head = sharedHead(std::move(head));
    g.lines = lines;
    g.start = start;
    g.first = quint32(m_pairs.size());
    m_groups.push_back(std::move(g));
}

void OutlineCurve::unpack() {
    QList<Pair> wide;
    wide.reserve(m_packed.size() / 2);
    for (qsizetype i = 0; i + 1 < m_packed.size(); i += 2) wide.push_back({m_packed[i], m_packed[i + 1]});
    m_pairs = std::move(wide);
    m_packed = QList<qint16>();
}

void OutlineCurve::squeeze() {
    m_groups.squeeze();
    if (!m_packed.empty()) return;
    for (const Pair& p : m_pairs)
        if (p.x != qint16(p.x) || p.y != qint16(p.y)) {
            m_pairs.squeeze();
            return;
        }
    if (m_pairs.empty()) return;
    QList<qint16> packed(2 * m_pairs.size());
    qint16* to = packed.data();
    for (const Pair& p : m_pairs) {
        *to++ = qint16(p.x);
        *to++ = qint16(p.y);
    }
    m_packed = std::move(packed);
    m_pairs = QList<Pair>();
}

void OutlineCurve::append(const OutlineCurve& other) {
    if (!m_packed.empty()) unpack();
    const quint32 offset = quint32(m_pairs.size());
    if (other.m_packed.empty()) {
        m_pairs.append(other.m_pairs);
    } else {
        m_pairs.reserve(m_pairs.size() + other.pairCount());
        for (qsizetype i = 0; i + 1 < other.m_packed.size(); i += 2)
            m_pairs.push_back({other.m_packed[i], other.m_packed[i + 1]});
    }
    for (Group g : other.m_groups) {
        g.first += offset;
        m_groups.push_back(std::move(g));
    }
}

void OutlineCurve::prepend(const OutlineCurve& other) {
    OutlineCurve both = other;
    both.append(*this);
    *this = std::move(both);
}

void OutlineCurve::removeFirstGroup() {
    if (m_groups.empty()) return;
    if (!m_packed.empty()) unpack();
    const quint32 n = m_groups.front().count;
    m_pairs.remove(0, qsizetype(n));
    m_groups.removeFirst();
    for (Group& g : m_groups) g.first -= n;
}

std::optional<qint32> OutlineCurve::hundredths(float v) {
    // A float times 100 is exact in a double.
    const double s = double(v) * 100.0;
    if (!(std::fabs(s) < 2.0e9)) return std::nullopt;
    // Halves away from zero, as llround: the whole part and the rest are exact.
    const qint64 whole = qint64(s);
    const double rest = s - double(whole);
    if (rest >= 0.5) return qint32(whole + 1);
    if (rest <= -0.5) return qint32(whole - 1);
    return qint32(whole);
}

void OutlineCurve::appendNumber(QString& out, qint32 h) {
    char16_t buf[16];
    char16_t* end = buf + 16;
    char16_t* p = end;
    quint32 a = h < 0 ? quint32(-qint64(h)) : quint32(h);
    *--p = char16_t(u'0' + a % 10);
    a /= 10;
    *--p = char16_t(u'0' + a % 10);
    a /= 10;
    *--p = u'.';
    do {
        *--p = char16_t(u'0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (h < 0) *--p = u'-';
    out.append(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

void OutlineCurve::appendGroupData(QString& out, const Group& g) const {
    out += QLatin1StringView("m ");
    appendNumber(out, g.start.x);
    out += QLatin1Char(',');
    appendNumber(out, g.start.y);
    out += g.lines ? QLatin1StringView(" l") : QLatin1StringView(" c");
    const Pairs p = pairs(g);
    for (quint32 i = 0; i < g.count; ++i) {
        out += QLatin1Char(' ');
        appendNumber(out, p[i].x);
        out += QLatin1Char(',');
        appendNumber(out, p[i].y);
    }
    if (g.closed) out += QLatin1StringView(" z");
}

void OutlineCurve::appendText(QString& out) const {
    bool first = true;
    for (const Group& g : m_groups) {
        if (!first) out += QLatin1Char('|');
        first = false;
        if (!g.head.isEmpty()) {
            out += g.head;
            out += QLatin1Char(' ');
        }
        appendGroupData(out, g);
    }
}

namespace {

// One number as appendNumber writes it: no leading zeros, two decimals, a
// minus only before a value that is not zero.
std::optional<qint32> readNumber(QStringView t, qsizetype& at) {
    const qsizetype n = t.size();
    qsizetype i = at;
    const bool minus = i < n && t[i] == u'-';
    if (minus) ++i;
    const qsizetype digits = i;
    qint64 v = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') {
        v = v * 10 + (t[i].unicode() - u'0');
        if (v >= 20000000) return std::nullopt;
        ++i;
    }
    if (i == digits || (i - digits > 1 && t[digits] == u'0')) return std::nullopt;
    if (i + 3 > n || t[i] != u'.') return std::nullopt;
    for (int k = 1; k <= 2; ++k) {
        const QChar c = t[i + k];
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    i += 3;
    if (minus && v == 0) return std::nullopt;
    at = i;
    return qint32(minus ? -v : v);
}

std::optional<OutlineCurve::Pair> readPair(QStringView t, qsizetype& at) {
    const auto x = readNumber(t, at);
    if (!x || at >= t.size() || t[at] != u',') return std::nullopt;
    ++at;
    const auto y = readNumber(t, at);
    if (!y) return std::nullopt;
    return OutlineCurve::Pair{*x, *y};
}

} // namespace

std::optional<OutlineCurve> OutlineCurve::fromText(QStringView text) {
    OutlineCurve curve;
    if (text.isEmpty()) return curve;
    for (QStringView group : text.tokenize(u'|')) {
        QString head;
        if (group.startsWith(u"id")) {
            const qsizetype blank = group.indexOf(u' ');
            if (blank < 0) return std::nullopt;
            head = group.left(blank).toString();
            group = group.mid(blank + 1);
        }
        if (!group.startsWith(u"m ")) return std::nullopt;
        qsizetype at = 2;
        const auto start = readPair(group, at);
        if (!start) return std::nullopt;
        const QStringView kind = group.mid(at, 2);
        if (kind != u" c" && kind != u" l") return std::nullopt;
        curve.beginGroup(std::move(head), kind == u" l", *start);
        at += 2;
        while (at < group.size()) {
            if (group[at] != u' ' || at + 1 >= group.size()) return std::nullopt;
            ++at;
            if (group[at] == u'z' && at + 1 == group.size()) {
                curve.close();
                ++at;
                break;
            }
            const auto p = readPair(group, at);
            if (!p) return std::nullopt;
            curve.addPair(*p);
        }
    }
    // Read as strictly as text() writes: the numbers write this text back.
    curve.squeeze();
    return curve;
}

QString OutlineCurve::text() const {
    QString out;
    out.reserve(pairCount() * 12 + qsizetype(m_groups.size()) * 20);
    appendText(out);
    return out;
}

} // namespace qw
