#include "common/OutlineCurve.h"

#include <cmath>

namespace qw {

void OutlineCurve::beginGroup(QString head, bool lines, Pair start) {
    Group g;
    g.head = std::move(head);
    g.lines = lines;
    g.start = start;
    g.first = quint32(m_pairs.size());
    m_groups.push_back(std::move(g));
}

void OutlineCurve::append(const OutlineCurve& other) {
    const quint32 offset = quint32(m_pairs.size());
    m_pairs.append(other.m_pairs);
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
    const quint32 n = m_groups.front().count;
    m_pairs.remove(0, qsizetype(n));
    m_groups.removeFirst();
    for (Group& g : m_groups) g.first -= n;
}

std::optional<qint32> OutlineCurve::hundredths(float v) {
    // A float times 100 is exact in a double.
    const double s = double(v) * 100.0;
    if (!(std::fabs(s) < 2.0e9)) return std::nullopt;
    return qint32(std::llround(s));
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
    const Pair* p = pairs(g);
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

QString OutlineCurve::text() const {
    QString out;
    out.reserve(qsizetype(m_pairs.size()) * 12 + qsizetype(m_groups.size()) * 20);
    appendText(out);
    return out;
}

} // namespace qw
