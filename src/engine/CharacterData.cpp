#include "engine/CharacterData.h"

#include "common/Numbers.h"
#include "common/EinWortType.h"
#include "engine/JointFinding.h"
#include "engine/Kerning.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qw::engine {
namespace {

using K = DefinitionField::Kind;

DefinitionField textField(const char* n, QString NodeKuerzel::*m) { return {n, K::Text, m, nullptr, nullptr, nullptr}; }
DefinitionField realField(const char* n, float NodeKuerzel::*m) { return {n, K::Float, nullptr, m, nullptr, nullptr}; }
DefinitionField wholeField(const char* n, qint32 NodeKuerzel::*m) { return {n, K::Whole, nullptr, nullptr, m, nullptr}; }
DefinitionField truthField(const char* n, bool NodeKuerzel::*m) { return {n, K::Truth, nullptr, nullptr, nullptr, m}; }

bool isSkipPath(const QString& path) { return path.compare(QLatin1String("<SKIP>"), Qt::CaseInsensitive) == 0; }

Result<int> countSegments(const QString& path) {
    SegmentWalker walk(path, PathSegment::Kind::Cubic);
    PathSegment s;
    int segments = 0;
    while (walk.next(s)) ++segments;
    if (walk.endedEarly())
        return Result<int>::failure(
            QStringLiteral("%1 Koordinatenpaare sind keine ganzen Kurvensegmente.").arg(walk.pairsRead()));
    if (walk.failed()) return Result<int>::failure(walk.error());
    return segments;
}

} // namespace

const std::vector<DefinitionField>& definitionFields() {
    using N = NodeKuerzel;
    static const std::vector<DefinitionField> fields = {
        textField("ExportZeichen", &N::ExportZeichen),
        realField("Aeng", &N::Aeng), realField("Anah", &N::Anah), realField("Aweit", &N::Aweit),
        realField("Aoben", &N::Aoben), realField("Aunten", &N::Aunten),
        realField("Eeng", &N::Eeng), realField("Enah", &N::Enah), realField("Eweit", &N::Eweit),
        realField("Eoben", &N::Eoben), realField("Eunten", &N::Eunten),
        realField("Yoben", &N::Yoben), realField("Yunten", &N::Yunten),
        textField("Bemerkung", &N::Bemerkung),
        realField("Breite", &N::Breite),
        wholeField("HoeheInStufen", &N::HoeheInStufen),
        truthField("ImmerAufGrundlinie", &N::ImmerAufGrundlinie),
        truthField("ImmerFett", &N::ImmerFett),
        wholeField("HoeheNachfolgerNormal", &N::HoeheNachfolgerNormal),
        wholeField("HoeheNachfolgerMehrstufig", &N::HoeheNachfolgerMehrstufig),
        truthField("XA", &N::XA), truthField("XE", &N::XE),
        realField("K1StartX", &N::K1StartX), realField("K1StartY", &N::K1StartY), textField("Kurve1", &N::Kurve1),
        wholeField("KPA", &N::KPA), textField("KRA", &N::KRA), wholeField("KPE", &N::KPE), textField("KRE", &N::KRE),
        realField("K2StartX", &N::K2StartX), realField("K2StartY", &N::K2StartY), textField("Kurve2", &N::Kurve2),
        realField("K3StartX", &N::K3StartX), realField("K3StartY", &N::K3StartY), textField("Kurve3", &N::Kurve3),
        realField("K4StartX", &N::K4StartX), realField("K4StartY", &N::K4StartY), textField("Kurve4", &N::Kurve4),
        realField("FettStartX", &N::FettStartX), realField("FettStartY", &N::FettStartY),
        textField("FettKurve", &N::FettKurve),
        realField("K0A", &N::K0A), realField("K0E", &N::K0E), realField("K1A", &N::K1A), realField("K1E", &N::K1E),
        realField("K2A", &N::K2A), realField("K2E", &N::K2E), realField("K3A", &N::K3A), realField("K3E", &N::K3E),
        realField("K4A", &N::K4A), realField("K4E", &N::K4E),
        realField("K_1A", &N::K_1A), realField("K_1E", &N::K_1E), realField("K_2A", &N::K_2A),
        realField("K_2E", &N::K_2E),
        realField("PunktX", &N::PunktX), realField("PunktY", &N::PunktY), textField("PunktK", &N::PunktK),
        realField("DoppeltX", &N::DoppeltX), realField("DoppeltY", &N::DoppeltY), textField("DoppeltK", &N::DoppeltK),
        realField("GrossX", &N::GrossX), realField("GrossY", &N::GrossY), textField("GrossK", &N::GrossK),
        realField("AufhebX", &N::AufhebX), realField("AufhebY", &N::AufhebY), textField("AufhebK", &N::AufhebK),
    };
    return fields;
}

QStringList definitionProblems(const NodeKuerzel& d) {
    QStringList problems;
    if (d.KPA < 1 || d.KPA > MaxJointPoints)
        problems << QStringLiteral("KPA %1 liegt nicht zwischen 1 und 20.").arg(d.KPA);
    if (d.KPE < 1 || d.KPE > MaxJointPoints)
        problems << QStringLiteral("KPE %1 liegt nicht zwischen 1 und 20.").arg(d.KPE);
    const std::pair<const char*, const QString*> paths[] = {
        {"Kurve1", &d.Kurve1}, {"Kurve2", &d.Kurve2},     {"Kurve3", &d.Kurve3},   {"Kurve4", &d.Kurve4},
        {"FettKurve", &d.FettKurve}, {"PunktK", &d.PunktK}, {"DoppeltK", &d.DoppeltK}, {"GrossK", &d.GrossK},
        {"AufhebK", &d.AufhebK}};
    for (const auto& [name, path] : paths) {
        if (path->trimmed().isEmpty() || (path == &d.Kurve1 && isSkipPath(*path))) continue;
        auto segments = countSegments(*path);
        if (!segments.ok()) problems << QStringLiteral("%1: %2").arg(QLatin1String(name), segments.error());
    }
    return problems;
}

std::vector<StrokeSpec> inkStrokes(const NodeKuerzel& d) {
    std::vector<StrokeSpec> out;
    if (isSkipPath(d.Kurve1)) return out;
    const StrokeSpec all[] = {{d.K1StartX, d.K1StartY, d.Kurve1}, {d.K2StartX, d.K2StartY, d.Kurve2},
                              {d.K3StartX, d.K3StartY, d.Kurve3}, {d.K4StartX, d.K4StartY, d.Kurve4},
                              {d.FettStartX, d.FettStartY, d.FettKurve}};
    for (const StrokeSpec& s : all)
        if (!s.path.trimmed().isEmpty()) out.push_back(s);
    return out;
}

Result<std::vector<PathPair>> sampleStrokes(const std::vector<StrokeSpec>& strokes, int samplesPerSegment) {
    std::vector<PathPair> out;
    const int steps = std::max(1, samplesPerSegment);
    for (const StrokeSpec& s : strokes) {
        double x0 = s.startX, y0 = s.startY;
        out.push_back({s.startX, s.startY});
        SegmentWalker walk(s.path, PathSegment::Kind::Cubic);
        PathSegment seg;
        while (walk.next(seg)) {
            const PathPair* rel = seg.p;
            const double x1 = x0 + rel[0].x, y1 = y0 + rel[0].y;
            const double x2 = x0 + rel[1].x, y2 = y0 + rel[1].y;
            const double x3 = x0 + rel[2].x, y3 = y0 + rel[2].y;
            for (int k = 1; k <= steps; ++k) {
                const double t = double(k) / steps, u = 1.0 - t;
                const double bx = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
                const double by = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
                out.push_back({float(bx), float(by)});
            }
            x0 = x3;
            y0 = y3;
        }
        if (walk.failed()) return Result<std::vector<PathPair>>::failure(walk.error());
    }
    return out;
}

Result<InkBox> inkExtent(const std::vector<StrokeSpec>& strokes) {
    auto points = sampleStrokes(strokes);
    if (!points.ok()) return Result<InkBox>::failure(points.error());
    InkBox box;
    for (const PathPair& p : points.value()) {
        if (box.empty) {
            box = {false, p.x, p.x, p.y, p.y};
            continue;
        }
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

Result<StepMargins> stepMargins(const std::vector<StrokeSpec>& strokes, float Breite, float inset) {
    std::array<float, 17> lo, hi;
    lo.fill(std::numeric_limits<float>::max());
    hi.fill(std::numeric_limits<float>::lowest());
    const float half = LevelHeight / 2.0f;
    for (const StrokeSpec& stroke : strokes) {
        auto points = sampleStrokes({stroke});
        if (!points.ok()) return Result<StepMargins>::failure(points.error());
        const std::vector<PathPair>& p = points.value();
        // Each piece between two samples is clipped to every band, so ink that
        // crosses a band's edge counts up to the edge.
        for (size_t i = 0; i < p.size(); ++i) {
            const PathPair a = p[i], b = i + 1 < p.size() ? p[i + 1] : p[i];
            for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
                const float top = -LevelHeight * float(n) - half, bottom = -LevelHeight * float(n) + half;
                const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
                if (y1 < top || y0 > bottom) continue;
                auto xAt = [&](float y) {
                    if (b.y == a.y) return a.x;
                    return a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
                };
                const float ya = std::clamp(a.y, top, bottom), yb = std::clamp(b.y, top, bottom);
                const size_t k = size_t(n - MinHeightStep);
                for (float x : {xAt(ya), xAt(yb)}) {
                    lo[k] = std::min(lo[k], x);
                    hi[k] = std::max(hi[k], x);
                }
            }
        }
    }
    StepMargins m;
    for (size_t k = 0; k < lo.size(); ++k) {
        if (lo[k] > hi[k]) continue;
        const float a = lo[k] - inset, e = Breite - hi[k] - inset;
        m.A[k] = a == 0.0f ? 0.001f : a;
        m.E[k] = e == 0.0f ? 0.001f : e;
    }
    return m;
}

void setDefinitionMargins(NodeKuerzel& d, const StepMargins& m) {
    auto at = [&](const std::array<float, 17>& a, int step) { return a[size_t(step - MinHeightStep)]; };
    d.K_2A = at(m.A, -2), d.K_2E = at(m.E, -2), d.K_1A = at(m.A, -1), d.K_1E = at(m.E, -1);
    d.K0A = at(m.A, 0), d.K0E = at(m.E, 0), d.K1A = at(m.A, 1), d.K1E = at(m.E, 1);
    d.K2A = at(m.A, 2), d.K2E = at(m.E, 2), d.K3A = at(m.A, 3), d.K3E = at(m.E, 3);
    d.K4A = at(m.A, 4), d.K4E = at(m.E, 4);
}

QString writePathText(const std::vector<PathPair>& pairs, int decimals) {
    auto number = [decimals](float v) {
        return num::fixed(double(v), decimals, num::RoundMode::HalfAwayFromZero, num::Zeros::Trim);
    };
    QStringList parts;
    for (const PathPair& p : pairs) parts << number(p.x) + QLatin1Char(',') + number(p.y);
    return parts.join(QLatin1Char(' '));
}

} // namespace qw::engine
