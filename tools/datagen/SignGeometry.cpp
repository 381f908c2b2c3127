#include "SignGeometry.h"

#include "common/Numbers.h"
#include "engine/CharacterData.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace qw::datagen {
namespace {

using geo::HalfStroke;
using geo::SlantPerStep;
using geo::StepHeight;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamplesPerSegment = 200;

Pt bezier(const Pt& p0, const Segment& s, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * s.c1.x + c * s.c2.x + d * s.p.x, a * p0.y + b * s.c1.y + c * s.c2.y + d * s.p.y};
}

Pt bezierTangent(const Pt& p0, const Segment& s, double t) {
    const double u = 1 - t;
    const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    return {a * (s.c1.x - p0.x) + b * (s.c2.x - s.c1.x) + c * (s.p.x - s.c2.x),
            a * (s.c1.y - p0.y) + b * (s.c2.y - s.c1.y) + c * (s.p.y - s.c2.y)};
}

Stroke mapStroke(const Stroke& k, const std::function<Pt(const Pt&)>& f) {
    Stroke out;
    out.skip = k.skip;
    out.start = f(k.start);
    for (const Segment& s : k.segments) out.segments.push_back({f(s.c1), f(s.c2), f(s.p)});
    return out;
}

// Dense samples of a stroke's ink.
void sampleStroke(const Stroke& k, std::vector<Pt>& out) {
    Pt p0 = k.start;
    out.push_back(p0);
    for (const Segment& s : k.segments) {
        for (int i = 1; i <= kSamplesPerSegment; ++i) out.push_back(bezier(p0, s, double(i) / kSamplesPerSegment));
        p0 = s.p;
    }
}

// Points and tangents at equal distances along a stroke, from share a to b.
struct Sample {
    Pt p;
    Pt tangent;
};
std::vector<Sample> alongStroke(const Stroke& k, double from, double to, int count) {
    struct Fine {
        Pt p;
        Pt t;
        double len;
    };
    std::vector<Fine> fine;
    double len = 0;
    Pt p0 = k.start;
    Pt prev = p0;
    for (const Segment& s : k.segments) {
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            const Pt p = bezier(p0, s, t);
            len += std::hypot(p.x - prev.x, p.y - prev.y);
            fine.push_back({p, bezierTangent(p0, s, t), len});
            prev = p;
        }
        p0 = s.p;
    }
    std::vector<Sample> out;
    for (int i = 0; i < count; ++i) {
        const double want = (from + (to - from) * i / (count - 1)) * len;
        auto it = std::lower_bound(fine.begin(), fine.end(), want, [](const Fine& f, double v) { return f.len < v; });
        if (it == fine.end()) it = fine.end() - 1;
        out.push_back({it->p, it->t});
    }
    return out;
}

// A smooth curve through points (Catmull-Rom turned into cubic segments).
Stroke throughPoints(const std::vector<Pt>& pts, bool closed) {
    Stroke k;
    k.start = pts.front();
    const int n = int(pts.size());
    auto at = [&](int i) {
        if (closed) return pts[size_t((i % n + n) % n)];
        return pts[size_t(std::clamp(i, 0, n - 1))];
    };
    const int segments = closed ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        const Pt c1{p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6};
        const Pt c2{p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6};
        k.segments.push_back({c1, c2, p2});
    }
    return k;
}

// A thin closed lens along part of a stroke: it looks thickened at the
// normal stroke width.
Stroke lensAlong(const Stroke& k, double from, double to, double halfWidth) {
    const int count = 9;
    const auto s = alongStroke(k, from, to, count);
    std::vector<Pt> pts;
    auto offset = [&](int i, double side) {
        const double len = std::hypot(s[size_t(i)].tangent.x, s[size_t(i)].tangent.y);
        const double nx = len > 0 ? -s[size_t(i)].tangent.y / len : 0, ny = len > 0 ? s[size_t(i)].tangent.x / len : 0;
        const double w = halfWidth * std::sin(kPi * i / (count - 1)) * side;
        return Pt{s[size_t(i)].p.x + nx * w, s[size_t(i)].p.y + ny * w};
    };
    for (int i = 0; i < count; ++i) pts.push_back(offset(i, 1));
    for (int i = count - 2; i > 0; --i) pts.push_back(offset(i, -1));
    return throughPoints(pts, true);
}

Stroke circle(const Pt& c, double r) {
    const double k = 0.5523 * r;
    Stroke s;
    s.start = {c.x - r, c.y};
    s.segments.push_back({{c.x - r, c.y - k}, {c.x - k, c.y - r}, {c.x, c.y - r}});
    s.segments.push_back({{c.x + k, c.y - r}, {c.x + r, c.y - k}, {c.x + r, c.y}});
    s.segments.push_back({{c.x + r, c.y + k}, {c.x + k, c.y + r}, {c.x, c.y + r}});
    s.segments.push_back({{c.x - k, c.y + r}, {c.x - r, c.y + k}, {c.x - r, c.y}});
    return s;
}

Stroke line(const Pt& a, const Pt& b) {
    Stroke s;
    s.start = a;
    s.segments.push_back({{a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3}, {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3}, b});
    return s;
}

// The distinguishing marks, placed from the ink's box: the doubling dot
// under the sign, the length bar and the shortness arc above it, the
// capital underline below it.
std::array<std::optional<Stroke>, 4> autoMarks(const std::vector<Pt>& ink) {
    Pt top = ink.front(), bottom = ink.front();
    for (const Pt& p : ink) {
        if (p.y < top.y) top = p;
        if (p.y > bottom.y) bottom = p;
    }
    std::array<std::optional<Stroke>, 4> m;
    m[size_t(MarkKind::Point)] = circle({bottom.x, bottom.y + 2.4}, 0.35);
    m[size_t(MarkKind::Double)] = line({top.x - 1.0, top.y - 2.2}, {top.x + 1.4, top.y - 2.2});
    m[size_t(MarkKind::Big)] = line({bottom.x - 1.6, bottom.y + 2.0}, {bottom.x + 1.8, bottom.y + 2.0});
    Stroke arc;
    arc.start = {top.x - 1.0, top.y - 2.8};
    arc.segments.push_back({{top.x - 0.7, top.y - 1.9}, {top.x + 0.9, top.y - 1.9}, {top.x + 1.2, top.y - 2.8}});
    m[size_t(MarkKind::Cancel)] = arc;
    return m;
}

} // namespace

QString numberText(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    QString s = QString::number(r, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString pathText(const Stroke& stroke) {
    if (stroke.skip) return QStringLiteral("<SKIP>");
    QStringList parts;
    Pt from = stroke.start;
    auto rel = [&](const Pt& p) { return numberText(p.x - from.x) + QLatin1Char(',') + numberText(p.y - from.y); };
    for (const Segment& s : stroke.segments) {
        parts << rel(s.c1) << rel(s.c2) << rel(s.p);
        // The next segment is measured from the end point as written.
        from = {from.x + num::parseDouble(numberText(s.p.x - from.x)).value_or(0),
                from.y + num::parseDouble(numberText(s.p.y - from.y)).value_or(0)};
    }
    return parts.join(QLatin1Char(' '));
}

std::optional<QString> pathGrammarProblem(const QString& text) {
    static const QRegularExpression grammar(
        QStringLiteral("^-?\\d+(\\.\\d+)?,-?\\d+(\\.\\d+)?( -?\\d+(\\.\\d+)?,-?\\d+(\\.\\d+)?)*$"));
    if (!grammar.match(text).hasMatch()) return QStringLiteral("path \"%1\" breaks the grammar").arg(text);
    if ((text.count(QLatin1Char(' ')) + 1) % 3 != 0) return QStringLiteral("path \"%1\": pairs not in threes").arg(text);
    return std::nullopt;
}

Result<SignRow> buildSignRow(const SignSource& src) {
    auto fail = [&](const QString& why) { return Result<SignRow>::failure(QStringLiteral("%1: %2").arg(src.file, why)); };

    // Source frame to the sign's frame.
    const bool steps = src.stepUnits;
    const bool shear = src.shear;
    auto toFrame = [steps, shear](const Pt& p) {
        if (steps) return Pt{p.x * StepHeight + (shear ? SlantPerStep * p.y : 0), -p.y * StepHeight};
        return Pt{p.x - (shear ? SlantPerStep / StepHeight * p.y : 0), p.y};
    };
    std::vector<Stroke> strokes;
    for (const Stroke& k : src.strokes) strokes.push_back(mapStroke(k, toFrame));
    std::optional<Stroke> bold;
    if (src.bold.path) {
        bold = mapStroke(*src.bold.path, toFrame);
    } else if (src.bold.stroke > 0) {
        if (src.bold.stroke > int(strokes.size()) || strokes[size_t(src.bold.stroke - 1)].skip)
            return fail(QStringLiteral("bold names stroke %1, which it does not have").arg(src.bold.stroke));
        if (!(src.bold.from >= 0 && src.bold.from < src.bold.to && src.bold.to <= 1))
            return fail(QStringLiteral("bold range must lie in 0..1"));
        bold = lensAlong(strokes[size_t(src.bold.stroke - 1)], src.bold.from, src.bold.to, src.bold.halfWidth);
    }
    std::array<std::optional<Stroke>, 4> marks;
    for (size_t i = 0; i < 4; ++i)
        if (src.marks[i]) marks[i] = mapStroke(*src.marks[i], toFrame);

    // Ink box and the move to the left bearing.
    std::vector<Pt> ink;
    for (const Stroke& k : strokes)
        if (!k.skip) sampleStroke(k, ink);
    if (bold) sampleStroke(*bold, ink);
    double dx = 0;
    double maxX = 0;
    if (!ink.empty()) {
        double minX = ink.front().x;
        maxX = ink.front().x;
        for (const Pt& p : ink) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        if (src.normalise) dx = src.bearingLeft - minX;
        maxX += dx;
    }
    auto shift = [dx](const Pt& p) { return Pt{p.x + dx, p.y}; };
    for (Stroke& k : strokes) k = mapStroke(k, shift);
    if (bold) bold = mapStroke(*bold, shift);
    for (auto& m : marks)
        if (m) m = mapStroke(*m, shift);
    for (Pt& p : ink) p = shift(p);
    if (src.autoMarks && !ink.empty()) {
        const auto generated = autoMarks(ink);
        for (size_t i = 0; i < 4; ++i)
            if (!marks[i]) marks[i] = generated[i];
    }

    SignRow row;
    row.name = src.name;
    NodeKuerzel& d = row.def;
    d.ExportZeichen = src.name;
    QStringList remark;
    if (!src.meaning.isEmpty()) remark << src.meaning;
    if (!src.remark.isEmpty()) remark << src.remark;
    if (!src.uncertain.isEmpty()) remark << QStringLiteral("Unsicher: ") + src.uncertain;
    d.Bemerkung = remark.join(QStringLiteral(" — "));
    d.Aeng = float(src.before.narrow);
    d.Anah = float(src.before.near);
    d.Aweit = float(src.before.wide);
    d.Aoben = float(src.before.raised);
    d.Aunten = float(src.before.lowered);
    d.Eeng = float(src.after.narrow);
    d.Enah = float(src.after.near);
    d.Eweit = float(src.after.wide);
    d.Eoben = float(src.after.raised);
    d.Eunten = float(src.after.lowered);
    d.Yoben = float(src.yRaised);
    d.Yunten = float(src.yLowered);
    d.HoeheInStufen = src.height;
    d.ImmerAufGrundlinie = src.baseline;
    d.ImmerFett = src.alwaysBold;
    d.HoeheNachfolgerNormal = src.liftNormal;
    d.HoeheNachfolgerMehrstufig = src.liftTall;
    d.XA = src.flourishStart;
    d.XE = src.flourishEnd;
    d.KPA = src.entryCount;
    d.KRA = src.entrySense;
    d.KPE = src.exitCount;
    d.KRE = src.exitSense;

    // Written form; every number below is read back from it.
    auto start = [](const Stroke& k, float& x, float& y) {
        x = num::parseFloat(numberText(k.start.x)).value_or(0);
        y = num::parseFloat(numberText(k.start.y)).value_or(0);
    };
    struct Slot {
        float* x;
        float* y;
        QString* path;
    };
    const Slot strokeSlots[4] = {{&d.K1StartX, &d.K1StartY, &d.Kurve1},
                                 {&d.K2StartX, &d.K2StartY, &d.Kurve2},
                                 {&d.K3StartX, &d.K3StartY, &d.Kurve3},
                                 {&d.K4StartX, &d.K4StartY, &d.Kurve4}};
    for (size_t i = 0; i < strokes.size(); ++i) {
        start(strokes[i], *strokeSlots[i].x, *strokeSlots[i].y);
        *strokeSlots[i].path = pathText(strokes[i]);
    }
    if (bold) {
        start(*bold, d.FettStartX, d.FettStartY);
        d.FettKurve = pathText(*bold);
    }
    const Slot markSlots[4] = {{&d.PunktX, &d.PunktY, &d.PunktK},
                               {&d.DoppeltX, &d.DoppeltY, &d.DoppeltK},
                               {&d.GrossX, &d.GrossY, &d.GrossK},
                               {&d.AufhebX, &d.AufhebY, &d.AufhebK}};
    for (size_t i = 0; i < 4; ++i) {
        if (!marks[i]) continue;
        start(*marks[i], *markSlots[i].x, *markSlots[i].y);
        *markSlots[i].path = pathText(*marks[i]);
    }

    // Joint counts must stay inside the strokes they count on.
    const Stroke& first = strokes.front();
    const Stroke& last = strokes.back();
    if (!first.skip) {
        if (src.entryCount < 1 || src.entryCount > int(first.segments.size()))
            return fail(QStringLiteral("entry count %1 exceeds the %2 segments of the first stroke")
                            .arg(src.entryCount)
                            .arg(first.segments.size()));
        if (src.exitCount < 1 || src.exitCount > int(last.segments.size()))
            return fail(QStringLiteral("exit count %1 exceeds the %2 segments of the last stroke")
                            .arg(src.exitCount)
                            .arg(last.segments.size()));
    }

    // Width and margins from the ink as written, measured by the engine.
    for (const QString* path : {&d.Kurve1, &d.Kurve2, &d.Kurve3, &d.Kurve4, &d.FettKurve}) {
        if (path->isEmpty() || (path == &d.Kurve1 && first.skip)) continue;
        if (const auto why = pathGrammarProblem(*path)) return fail(*why);
    }
    const auto strokesForInk = engine::inkStrokes(d);
    auto box = engine::inkExtent(strokesForInk);
    if (!box.ok()) return fail(box.error());
    const double width = src.width ? *src.width : (box->empty ? 0 : double(box->maxX) + src.bearingRight);
    d.Breite = num::parseFloat(numberText(width)).value_or(0);
    engine::StepMargins m;
    if (src.margins == SignSource::Margins::Auto) {
        auto measured = engine::stepMargins(strokesForInk, d.Breite, float(HalfStroke));
        if (!measured.ok()) return fail(measured.error());
        m = measured.value();
    } else if (src.margins == SignSource::Margins::Fixed) {
        for (int n : src.fixedMarginSteps) {
            m.A[size_t(n + 6)] = float(src.fixedMarginValue);
            m.E[size_t(n + 6)] = float(src.fixedMarginValue);
        }
    }
    // Stored with the four decimals of every number column.
    for (size_t k = 0; k < m.A.size(); ++k) {
        m.A[k] = num::parseFloat(numberText(double(m.A[k]))).value_or(0);
        m.E[k] = num::parseFloat(numberText(double(m.E[k]))).value_or(0);
    }
    engine::setDefinitionMargins(d, m);
    return row;
}

} // namespace qw::datagen
