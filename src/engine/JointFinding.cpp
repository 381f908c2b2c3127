/*
 * Picks the two points a connecting stroke joins, going by the direction of the line between them.
 * The readers fill 1-based arrays, end points of the path so far newest first and start points of
 * the next part in path order; VerbindungErmitteln then walks the two in turn, each walk using the
 * index the other chose. The class reader keeps its last group and segment ends between calls, so
 * it depends on its own earlier reads. End points read before a parse failure are still stored.
 */
#include "engine/JointFinding.h"

#include "engine/PathText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qw::engine {
namespace {

// Direction from P to Q with heights (negated y).
float direction(const Punkt& p, const Punkt& q) { return Winkel(p.x, -p.y, q.x, -q.y); }

float turned(float a) { return a < 180.0f ? a + 180.0f : a - 180.0f; }

// Ties go to the even number in the default rounding mode: 5 gives 2, 7 gives 4, 1 gives 0.
int halfToEven(int count) { return int(std::nearbyint(double(count) / 2.0)); }

// Moves along the start points while the direction keeps falling (left) or rising (otherwise), and
// settles on the last point that did. Left with 200, 150, 170 refuses the third and gives 2.
void startWalk(int& StartIndex, int EndIndex, int& LetzterStart, const PunkteFeld& EndPunkte,
               const PunkteFeld& AnfangsPunkte, int StartAnzahl, bool left) {
    float r = left ? 360.0f : 0.0f;
    StartIndex = 1;
    while (StartIndex <= StartAnzahl) {
        // Turned by 180 degrees, so that both walks compare the direction from start point to end
        // point.
        const float a = turned(direction(EndPunkte[size_t(EndIndex)], AnfangsPunkte[size_t(StartIndex)]));
        const bool accepted = left ? a < r : a > r;
        if (!accepted) {
            --StartIndex;
            break;
        }
        // At the first step LetzterStart still holds the previous walk's last accepted index; if
        // that was 1, the walk ends here again.
        if (StartIndex == LetzterStart) break;
        LetzterStart = StartIndex;
        r = a;
        ++StartIndex;
    }
    // The index is 0 if the first point was refused and StartAnzahl + 1 if all were accepted.
    StartIndex = std::clamp(StartIndex, 1, StartAnzahl);
}

void endWalk(int& EndIndex, int StartIndex, int& LetztesEnde, const PunkteFeld& EndPunkte,
             const PunkteFeld& AnfangsPunkte, int EndAnzahl, const QString& EndSinn) {
    const bool left = EndSinn == QLatin1String("L");
    // For a sense other than L or R the limit is 0; no angle is below that, so EndIndex ends up as
    // 1.
    float r = EndSinn == QLatin1String("R") ? 360.0f : 0.0f;
    EndIndex = 1;
    while (EndIndex <= EndAnzahl) {
        const float a = direction(AnfangsPunkte[size_t(StartIndex)], EndPunkte[size_t(EndIndex)]);
        const bool accepted = left ? a > r : a < r;
        if (!accepted) {
            --EndIndex;
            break;
        }
        if (EndIndex == LetztesEnde) break;
        LetztesEnde = EndIndex;
        r = a;
        ++EndIndex;
    }
    EndIndex = std::clamp(EndIndex, 1, EndAnzahl);
}

} // namespace

Status KoordinatenEndpunkte(QStringView kurve, PunkteFeld& EndPunkte, int* stored) {
    if (stored) *stored = 0;
    auto head = readGroupHead(OutlinePath(kurve).lastGroup().text);
    if (!head.ok()) return Status::failure(head.error());
    // The end points of the last group's cubics.
    std::vector<Punkt> points;
    SegmentWalker walk(head->body, PathSegment::Kind::Cubic, head->start, SegmentWalker::Points::EndsOnly);
    PathSegment s;
    while (walk.next(s)) {
        const PathPair end = s.end();
        points.push_back(Punkt{end.x, end.y});
    }
    const Status result = walk.failed() ? Status::failure(walk.error()) : Status();
    const int n = int(std::min<size_t>(points.size(), MaxJointPoints));
    // With 25 points, element 1 gets the 25th and element 20 the 6th; elements above n keep their
    // old values.
    for (int k = 1; k <= n; ++k) EndPunkte[size_t(k)] = points[points.size() - size_t(k)];
    if (stored) *stored = n;
    return result;
}

Status EndpunkteLeser::lesen(QStringView kurve, PunkteFeld& EndPunkte, int* stored) {
    if (stored) *stored = 0;
    const QStringView gruppe = OutlinePath(kurve).lastGroup().text;
    auto head = readGroupHead(gruppe);
    if (!head.ok()) {
        // Marks the remembered text as unusable, so the next readable group is read from its body
        // on.
        m_body = -1;
        return Status::failure(head.error());
    }
    const qsizetype body = head->body.isNull() ? gruppe.size() : qsizetype(head->body.data() - gruppe.data());
    // An unchanged group is not parsed again: the remembered points and status serve, a failure
    // included.
    const bool gleich = m_body >= 0 && body == m_body && gruppe == QStringView(m_gruppe) &&
                        head->start.x == m_start.x && head->start.y == m_start.y;
    if (!gleich) {
        // How much of the text read last is still there; the ends up to it
        // that a blank closes stay.
        size_t behalten = 0;
        if (m_body >= 0 && body == m_body && head->start.x == m_start.x && head->start.y == m_start.y) {
            const qsizetype n = std::min(gruppe.size(), m_gruppe.size());
            // In blocks first: mostly the text read last is still there whole.
            constexpr qsizetype block = 64;
            qsizetype gemeinsam = 0;
            const QChar* a = gruppe.data();
            const QChar* b = m_gruppe.constData();
            while (gemeinsam + block <= n && std::memcmp(a + gemeinsam, b + gemeinsam, block * sizeof(QChar)) == 0)
                gemeinsam += block;
            while (gemeinsam < n && a[gemeinsam] == b[gemeinsam]) ++gemeinsam;
            // The blank shows that the last number was complete; without it, 12 could have grown
            // into 125. With ends at 30, 52 and 74 and 60 characters in common, two can stay and
            // reading resumes at 52.
            while (behalten < m_enden.size() && m_enden[behalten].at <= gemeinsam &&
                   gruppe[m_enden[behalten].at - 1] == QLatin1Char(' '))
                ++behalten;
        } else {
            m_enden.clear();
        }
        m_enden.resize(behalten);
        const qsizetype from = behalten ? m_enden.back().at : body;
        const Punkt p = behalten ? m_enden.back().p : Punkt{head->start.x, head->start.y};
        SegmentWalker walk(gruppe.mid(from), PathSegment::Kind::Cubic, PathPair{p.x, p.y},
                           SegmentWalker::Points::EndsOnly);
        PathSegment s;
        while (walk.next(s)) {
            const PathPair end = s.end();
            const QStringView rest = walk.rest();
            m_enden.push_back(Ende{qsizetype(rest.data() - gruppe.data()), Punkt{end.x, end.y}});
        }
        m_status = walk.failed() ? Status::failure(walk.error()) : Status();
        m_gruppe.clear();
        m_gruppe.append(gruppe);
        m_body = body;
        m_start = Punkt{head->start.x, head->start.y};
    }
    const int n = int(std::min<size_t>(m_enden.size(), MaxJointPoints));
    for (int k = 1; k <= n; ++k) EndPunkte[size_t(k)] = m_enden[m_enden.size() - size_t(k)].p;
    if (stored) *stored = n;
    return m_status;
}

Status KoordinatenAnfangspunkte(QStringView kurve1, PunkteFeld& AnfangsPunkte, int StartAnzahl, int* stored) {
    if (stored) *stored = 1;
    SegmentWalker walk(kurve1, PathSegment::Kind::Cubic, PathPair{AnfangsPunkte[1].x, AnfangsPunkte[1].y},
                       SegmentWalker::Points::EndsOnly);
    PathSegment s;
    const int last = std::min(StartAnzahl, MaxJointPoints);
    // The count is tested before the walk moves, so segments beyond StartAnzahl are not requested.
    for (int k = 2; k <= last && walk.next(s); ++k) {
        const PathPair end = s.end();
        AnfangsPunkte[size_t(k)] = Punkt{end.x, end.y};
        if (stored) *stored = k;
    }
    if (walk.failed()) return Status::failure(walk.error());
    return success();
}

float Winkel(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1;
    // Equal points give 0, and a vertical line about 90 or 270 by the sign of dy.
    if (dx == 0.0f) dx = 1e-7f;
    const float dy = y2 - y1;
    float a = float(std::atan2(double(dy), double(dx)) * 57.29577951308232);
    // atan2 gives negative angles for negative dy: -135 becomes 225.
    if (a < 0.0f) a = a + 360.0f;
    return a;
}

void VerbindungErmitteln(int& EndIndex, int& StartIndex, const PunkteFeld& EndPunkte,
                         const PunkteFeld& AnfangsPunkte, int EndAnzahl, int StartAnzahl,
                         const QString& EndSinn, const QString& StartSinn) {
    // Keeps the indexes inside the arrays. A count of 0 becomes 1, so element 1 is used even then.
    EndAnzahl = std::clamp(EndAnzahl, 1, MaxJointPoints);
    StartAnzahl = std::clamp(StartAnzahl, 1, MaxJointPoints);
    if (EndAnzahl == 1 && StartAnzahl == 1) {
        EndIndex = 1;
        StartIndex = 1;
        return;
    }
    int LetzterStart = 0;
    int LetztesEnde = 0;
    // The first startWalk needs an end point to measure from, so the search begins near the
    // middle.
    EndIndex = std::max(1, halfToEven(EndAnzahl));
    const bool startLeft = StartSinn == QLatin1String("L");
    // The second round chooses the start again from the end point just found, then the end from
    // that start.
    for (int round = 0; round < 2; ++round) {
        startWalk(StartIndex, EndIndex, LetzterStart, EndPunkte, AnfangsPunkte, StartAnzahl, startLeft);
        endWalk(EndIndex, StartIndex, LetztesEnde, EndPunkte, AnfangsPunkte, EndAnzahl, EndSinn);
    }
}

} // namespace qw::engine
