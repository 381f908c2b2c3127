#include "engine/CurveSimplification.h"

#include "common/Numbers.h"
#include "engine/Kerning.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/Shares.h"

#include <QList>

#include <algorithm>

#include <array>
#include <bit>
#include <optional>
#include <unordered_map>
#include <cmath>
#include <cstdint>

namespace qw::engine {

using margins::A;
using margins::E;

namespace {

float nz(float v) { return v == 0.0f ? 1e-7f : v; }

float squaredDistance(const clsKoordinaten& p, const clsKoordinaten& q) {
    const float dx = p.Xabs - q.Xabs;
    const float dy = p.Yabs - q.Yabs;
    return dx * dx + dy * dy;
}

struct Vec {
    float x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, float f) { return {a.x * f, a.y * f}; }
Vec operator*(float f, Vec a) { return {f * a.x, f * a.y}; }

Vec absOf(const clsKoordinaten& p) { return {p.Xabs, p.Yabs}; }

QString pathEndsEarly() { return QStringLiteral("Der Pfad endet vorzeitig."); }

// Absolute positions from the move-to point (0,0) and squared handle lengths.
Status measure(KoordinatenListe& P) {
    const int n = int(P.size());
    P[0].Xabs = 0;
    P[0].Yabs = 0;
    for (int k = 1; k < n; ++k) {
        int anchor = k - 1;
        if (P[size_t(k)].PArt == QLatin1Char('P')) anchor = k - 3;
        else if (P[size_t(k - 1)].PArt != QLatin1Char('P')) anchor = k - 2;
        P[size_t(k)].Xabs = P[size_t(anchor)].Xabs + P[size_t(k)].Xrel;
        P[size_t(k)].Yabs = P[size_t(anchor)].Yabs + P[size_t(k)].Yrel;
    }
    for (int k = 1; k < n; ++k) {
        clsKoordinaten& p = P[size_t(k)];
        if (p.PArt != QLatin1Char('A')) continue;
        if (P[size_t(k - 1)].PArt == QLatin1Char('P')) {
            p.Laenge = squaredDistance(p, P[size_t(k - 1)]);
        } else {
            if (k + 1 >= n) return Status::failure(pathEndsEarly());
            p.Laenge = squaredDistance(p, P[size_t(k + 1)]);
        }
    }
    return success();
}

bool smoothJoint(const KoordinatenListe& P, int k) {
    auto L = [&](int j) { return P[size_t(j)].Laenge; };
    const clsKoordinaten& in = P[size_t(k - 1)];
    const clsKoordinaten& at = P[size_t(k)];
    const clsKoordinaten& out = P[size_t(k + 1)];
    const float s1 = (at.Yabs - in.Yabs) / nz(at.Xabs - in.Xabs);
    const float s2 = (out.Yabs - in.Yabs) / nz(out.Xabs - in.Xabs);
    const double slopeChange = num::roundFixed(double(s1 - s2), 6, num::RoundMode::HalfAwayFromZero);
    if (!(std::fabs(slopeChange) < double(SteigungsToleranz))) return false;
    if (!(std::fabs(L(k - 1) / nz(L(k - 1) + L(k + 1)) - 0.5f) < HenkelVerhaeltnisToleranz)) return false;
    const float inner = L(k - 1) + L(k - 2);
    if (!(std::fabs(inner / nz(inner + L(k + 1) + L(k + 2)) - 0.5f) < HenkelVerhaeltnisToleranz)) return false;
    const float limit = GelenkToleranz * GelenkToleranz;
    return squaredDistance(at, P[size_t(k - 3)]) <= limit && squaredDistance(at, P[size_t(k + 3)]) <= limit;
}

void mergeJoint(KoordinatenListe& P, int LaufStart, int m);

// MergeOrders read into joint numbers once.
const std::vector<std::vector<int>>& mergeOrderNumbers(int runLength) {
    static const std::vector<std::vector<std::vector<int>>> table = [] {
        std::vector<std::vector<std::vector<int>>> t;
        for (int d = 1; d <= 19; ++d) {
            std::vector<std::vector<int>> orders;
            for (const QString& order : MergeOrders(d)) {
                std::vector<int> numbers;
                for (QStringView number : QStringView(order).split(QLatin1Char(','))) {
                    bool ok = false;
                    const int m = number.toInt(&ok);
                    if (ok) numbers.push_back(m);
                }
                orders.push_back(std::move(numbers));
            }
            t.push_back(std::move(orders));
        }
        return t;
    }();
    return table[size_t(runLength - 1)];
}

void mergeRuns(KoordinatenListe& P) {
    const int n = int(P.size());
    if (n >= 7)
        for (int k = 3; k <= n - 4; k += 3)
            if (!smoothJoint(P, k)) P[size_t(k)].Loeschen = false;
    int LaufStart = 0;
    for (int k = 3; k <= n - 1; k += 3) {
        const bool here = P[size_t(k)].Loeschen;
        const bool before = P[size_t(k - 3)].Loeschen;
        if (here && !before) LaufStart = k;
        if (!here && before) {
            const int D = (k - LaufStart) / 3;
            if (D >= 1 && D <= 19)
                for (const std::vector<int>& order : mergeOrderNumbers(D))
                    for (int m : order) mergeJoint(P, LaufStart, m);
        }
    }
}

// The group as numbers, the same as its text: zero-length segments dropped
// as the text drops " 0.00,0.00 0.00,0.00 0.00,0.00 ", left to right; a
// match takes the blank after it, so the next can start one pair later.
std::optional<OutlineCurve> writeBackNumbers(const QString& head, const KoordinatenListe& P) {
    thread_local std::vector<OutlineCurve::Pair> pairs;
    pairs.clear();
    pairs.reserve(P.size());
    auto pair = [](const clsKoordinaten& p) -> std::optional<OutlineCurve::Pair> {
        const auto x = OutlineCurve::hundredths(p.Xrel);
        const auto y = OutlineCurve::hundredths(p.Yrel);
        if (!x || !y) return std::nullopt;
        return OutlineCurve::Pair{*x, *y};
    };
    const auto start = pair(P[0]);
    if (!start) return std::nullopt;
    for (size_t k = 1; k < P.size(); ++k) {
        if (P[k].PArt == QLatin1Char('L')) continue;
        const auto p = pair(P[k]);
        if (!p) return std::nullopt;
        pairs.push_back(*p);
    }
    OutlineCurve curve;
    curve.reserve(1, qsizetype(pairs.size()));
    curve.beginGroup(head.isEmpty() ? QString() : head.chopped(1), false, *start);
    const size_t n = pairs.size();
    size_t i = 0;
    while (i < n) {
        if (i + 3 < n && pairs[i].zero() && pairs[i + 1].zero() && pairs[i + 2].zero()) {
            i += 3;
            if (i < n) curve.addPair(pairs[i++]);
            continue;
        }
        curve.addPair(pairs[i++]);
    }
    return curve;
}

// With numbers given, the group as numbers and no text, unless a number
// does not fit.
QString writeBack(const QString& head, const KoordinatenListe& P, std::optional<OutlineCurve>* numbers = nullptr) {
    if (numbers) {
        *numbers = writeBackNumbers(head, P);
        if (*numbers) return QString();
    }
    QString out;
    out.reserve(qsizetype(P.size()) * 12 + head.size() + 8);
    out += head;
    out += QLatin1StringView("m ");
    num::appendFixed(out, double(P[0].Xrel), 2, num::RoundMode::HalfAwayFromZero);
    out += QLatin1Char(',');
    num::appendFixed(out, double(P[0].Yrel), 2, num::RoundMode::HalfAwayFromZero);
    out += QLatin1StringView(" c");
    for (size_t k = 1; k < P.size(); ++k) {
        if (P[k].PArt == QLatin1Char('L')) continue;
        out += QLatin1Char(' ');
        num::appendFixed(out, double(P[k].Xrel), 2, num::RoundMode::HalfAwayFromZero);
        out += QLatin1Char(',');
        num::appendFixed(out, double(P[k].Yrel), 2, num::RoundMode::HalfAwayFromZero);
    }
    out.replace(QStringLiteral(" 0.00,0.00 0.00,0.00 0.00,0.00 "), QStringLiteral(" "));
    return out;
}

} // namespace

namespace {

// The points of a group from its move-to point and its body.
Status readPoints(PathPair start, QStringView body, KoordinatenListe& Punkte) {
    Punkte.clear();
    clsKoordinaten first;
    first.PArt = QLatin1Char('P');
    first.Xrel = start.x;
    first.Yrel = start.y;
    Punkte.push_back(first);
    // Each cubic gives two control points ('A') and its end ('P').
    auto add = [&](const PathPair* p) {
        for (int i = 0; i < 3; ++i) {
            clsKoordinaten q;
            q.Loeschen = true;
            q.Xrel = p[i].x;
            q.Yrel = p[i].y;
            q.PArt = i == 2 ? QLatin1Char('P') : QLatin1Char('A');
            Punkte.push_back(q);
        }
    };
    // The pairs three at a time; a text that does not read so is walked
    // again from its start, for the walk's reason.
    TokenReader tokens(body);
    for (;;) {
        const QStringView t0 = tokens.next();
        if (t0.isEmpty()) {
            Punkte.back().Loeschen = false;
            return success();
        }
        const QStringView t1 = tokens.next();
        const QStringView t2 = tokens.next();
        PathPair p[3];
        if (t1.isEmpty() || t2.isEmpty() || !readPairInto(t0, p[0]) || !readPairInto(t1, p[1]) ||
            !readPairInto(t2, p[2]))
            break;
        add(p);
    }
    Punkte.resize(1);
    SegmentWalker walk(body, PathSegment::Kind::Cubic, start);
    PathSegment s;
    while (walk.next(s)) add(s.p);
    if (walk.failed()) return Status::failure(walk.error());
    Punkte.back().Loeschen = false;
    return success();
}

Result<QString> simplifyPoints(const QString& head, bool Optimieren, KoordinatenListe& KurvenKoordinaten,
                               std::optional<OutlineCurve>* numbers = nullptr) {
    if (Optimieren) {
        Status s = measure(KurvenKoordinaten);
        if (!s.ok()) return Result<QString>::failure(s.error());
        mergeRuns(KurvenKoordinaten);
    }
    return writeBack(head, KurvenKoordinaten, numbers);
}

} // namespace

Result<QString> KoordinatenEinlesen(QStringView Gruppe, KoordinatenListe& Punkte) {
    Punkte.clear();
    auto head = readGroupHead(Gruppe);
    if (!head.ok()) return Result<QString>::failure(head.error());
    Status s = readPoints(head->start, head->body, Punkte);
    if (!s.ok()) return Result<QString>::failure(s.error());
    return head->head.isEmpty() ? QString() : head->head.toString() + QLatin1Char(' ');
}

Result<QString> KurvenOptimierung(QStringView Gruppe, bool Optimieren, KoordinatenListe& KurvenKoordinaten) {
    auto head = KoordinatenEinlesen(Gruppe, KurvenKoordinaten);
    if (!head.ok()) return head;
    return simplifyPoints(head.value(), Optimieren, KurvenKoordinaten);
}

const std::vector<QString>& MergeOrders(int runLength) {
    static const std::vector<std::vector<QString>> table = {
        {QStringLiteral("1")},
        {QStringLiteral("1,2")},
        {QStringLiteral("1,3"), QStringLiteral("2")},
        {QStringLiteral("1,4"), QStringLiteral("2,3")},
        {QStringLiteral("1,5"), QStringLiteral("2,4"), QStringLiteral("3")},
        {QStringLiteral("1,6"), QStringLiteral("2,5"), QStringLiteral("3,4")},
        {QStringLiteral("1,3,5,7"), QStringLiteral("2,6"), QStringLiteral("4")},
        {QStringLiteral("1,3,6,8"), QStringLiteral("2,7"), QStringLiteral("4,5")},
        {QStringLiteral("1,3,7,9"), QStringLiteral("2,8"), QStringLiteral("4,6"), QStringLiteral("5")},
        {QStringLiteral("1,3,8,10"), QStringLiteral("2,9"), QStringLiteral("4,7"), QStringLiteral("5,6")},
        {QStringLiteral("1,3,5,7,9,11"), QStringLiteral("2,10"), QStringLiteral("4,8"), QStringLiteral("6")},
        {QStringLiteral("1,3,5,8,10,12"), QStringLiteral("2,11"), QStringLiteral("4,9"), QStringLiteral("6,7")},
        {QStringLiteral("1,3,5,9,11,13"), QStringLiteral("2,12"), QStringLiteral("4,10"), QStringLiteral("6,8"),
         QStringLiteral("7")},
        {QStringLiteral("1,3,5,10,12,14"), QStringLiteral("2,13"), QStringLiteral("4,11"), QStringLiteral("6,9"),
         QStringLiteral("7,8")},
        {QStringLiteral("1,3,5,7,9,11,13,15"), QStringLiteral("2,6,10,14"), QStringLiteral("4,12"),
         QStringLiteral("8")},
        {QStringLiteral("1,3,5,7,10,12,14,16"), QStringLiteral("2,6,11,15"), QStringLiteral("4,13"),
         QStringLiteral("8,9")},
        {QStringLiteral("1,3,5,7,11,13,15,17"), QStringLiteral("2,6,12,16"), QStringLiteral("4,14"),
         QStringLiteral("8,10"), QStringLiteral("9")},
        {QStringLiteral("1,3,5,7,12,14,16,18"), QStringLiteral("2,6,13,17"), QStringLiteral("4,15"),
         QStringLiteral("8,11"), QStringLiteral("9,10")},
        {QStringLiteral("1,3,5,7,9,11,13,15,17,19"), QStringLiteral("2,6,14,18"), QStringLiteral("4,16"),
         QStringLiteral("8,12"), QStringLiteral("10")},
    };
    static const std::vector<QString> none;
    return runLength >= 1 && runLength <= 19 ? table[size_t(runLength - 1)] : none;
}

namespace {

// The search state that decides every later step of a merge: equal states
// (bit for bit) repeat the same steps.
struct SearchState {
    float k, t, dk, dt, err;
    int c;
    bool factorMode;
};

bool sameState(const SearchState& x, const SearchState& y) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    return bits(x.k) == bits(y.k) && bits(x.t) == bits(y.t) && bits(x.dk) == bits(y.dk) &&
           bits(x.dt) == bits(y.dt) && bits(x.err) == bits(y.err) && x.c == y.c && x.factorMode == y.factorMode;
}

// The points and handle lengths a merge starts from.
struct FitInput {
    Vec P0, P1, P3, P5, P6;
    float L1, L2, L3, L4;
};

// Where the merged segment's handles end, when the search meets the
// tolerance.
struct Fit {
    bool found = false;
    Vec Q1, Q2;
    float a = 0, b = 0;
};

Fit searchFit(const FitInput& in) {
    const Vec P0 = in.P0, P1 = in.P1, P3 = in.P3, P5 = in.P5, P6 = in.P6;
    const float L1 = in.L1, L2 = in.L2, L3 = in.L3, L4 = in.L4;
    float t = (L1 + L2) / nz(L1 + L2 + L3 + L4);
    if (t == 0.0f) t = 1e-7f;
    const float H = L1 / t - L1;

    float k = 0.8f, dk = 0.1f, dt = 0.1f;
    bool factorMode = true;
    int c = 0;
    int iterations = PunkteLoeschenGrenze;
    const float tau = PunkteLoeschenToleranz * PunkteLoeschenToleranz;
    const Vec D1 = P1 - P0, D5 = P5 - P6;
    const float nL1 = nz(L1), nL4 = nz(L4);
    float a = 0, b = 0, err = 0;
    Vec Q1, Q2, e;
    // The cubic's coefficients depend on k only; a step of t reuses them.
    Vec C3, C2, C1;
    float kDone = 0;
    bool haveK = false;
    auto evaluate = [&] {
        if (!haveK || std::bit_cast<std::uint32_t>(k) != std::bit_cast<std::uint32_t>(kDone)) {
            a = L1 * k;
            b = H * k;
            Q1 = P0 + D1 * (a / nL1);
            Q2 = P6 + D5 * (b / nL4);
            C3 = ((-1.0f) * P0) + 3.0f * Q1 - 3.0f * Q2 + P6;
            C2 = 3.0f * P0 - 6.0f * Q1 + 3.0f * Q2;
            C1 = 3.0f * Q1 - 3.0f * P0;
            kDone = k;
            haveK = true;
        }
        const float t2 = t * t, t3 = t2 * t;
        const Vec B = C3 * t3 + C2 * t2 + C1 * t + P0;
        e = B - P3;
        err = e.x * e.x + e.y * e.y;
    };
    evaluate();
    const bool negativeX = e.x < 0.0f;
    const bool negativeY = e.y < 0.0f;
    // A search that comes back to a state it had runs in that cycle until
    // its steps are spent, always above the tolerance: stop it there.
    SearchState saved{};
    bool haveSaved = false;
    int power = 1, sinceSaved = 1;
    while (err > tau && iterations > 0) {
        const SearchState now{k, t, dk, dt, err, c, factorMode};
        if (haveSaved && sameState(now, saved)) return {};
        if (sinceSaved == power) {
            saved = now;
            haveSaved = true;
            power *= 2;
            sinceSaved = 0;
        }
        ++sinceSaved;
        if (c > 100) {
            factorMode = !factorMode;
            c = 0;
        }
        if (factorMode) k += dk;
        else t += dt;
        const float errOld = err;
        evaluate();
        const bool overshoot = (negativeX ? e.x > 0.0f : e.x < 0.0f) || (negativeY ? e.y > 0.0f : e.y < 0.0f);
        if (overshoot) {
            if (factorMode) {
                k -= dk;
                dk /= 20.0f;
            } else {
                t -= dt;
                dt /= 10.0f;
            }
            err = errOld;
        } else if (err > errOld) {
            if (factorMode) {
                k -= dk;
                dk = -dk;
            } else {
                t -= dt;
                dt = -dt;
            }
            err = errOld;
        } else {
            float& step = factorMode ? dk : dt;
            if (err < errOld / 2.0f) step /= 3.0f;
            if (err > errOld * 0.9f) step *= 2.0f;
            const float ey = e.y == 0.0f ? 1e-10f : std::fabs(e.y);
            const float q = std::fabs(e.x) / ey;
            if (q > 1.5f || q < 0.75f || c > 100) {
                factorMode = !factorMode;
                c = 0;
            }
        }
        ++c;
        --iterations;
    }
    if (err > tau) return {};
    return {true, Q1, Q2, a, b};
}

// Equal starting points give equal fits; the same joints recur in many
// words (and a search that fails spends all its steps each time), so each
// thread keeps the fits it made.
struct FitKey {
    std::array<std::uint32_t, 14> bits;
    bool operator==(const FitKey&) const = default;
};

struct FitKeyHash {
    size_t operator()(const FitKey& k) const {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::uint32_t v : k.bits) h = (h ^ v) * 0x100000001b3ull;
        return size_t(h ^ (h >> 29));
    }
};

constexpr size_t kFitCacheLimit = 1 << 16;

Fit cachedFit(const FitInput& in) {
    thread_local std::unordered_map<FitKey, Fit, FitKeyHash> fits;
    const float values[] = {in.P0.x, in.P0.y, in.P1.x, in.P1.y, in.P3.x, in.P3.y, in.P5.x,
                            in.P5.y, in.P6.x, in.P6.y, in.L1,   in.L2,   in.L3,   in.L4};
    FitKey key;
    for (size_t i = 0; i < key.bits.size(); ++i) key.bits[i] = std::bit_cast<std::uint32_t>(values[i]);
    if (auto it = fits.find(key); it != fits.end()) return it->second;
    const Fit fit = searchFit(in);
    if (fits.size() >= kFitCacheLimit) fits.clear();
    fits.emplace(key, fit);
    return fit;
}

// Merges the joint m of a run (1-based) into one segment.
void mergeJoint(KoordinatenListe& P, int LaufStart, int m) {
    const int n = int(P.size());
    const int J = LaufStart + 3 * m - 3;
    if (J < 3 || J > n - 4 || J % 3 != 0) return;
    int S = J - 3;
    while (S > 0 && P[size_t(S)].PArt == QLatin1Char('L')) S -= 3;
    int En = J + 3;
    while (En < n - 1 && P[size_t(En)].PArt == QLatin1Char('L')) En += 3;

    const Vec P0 = absOf(P[size_t(S)]), P1 = absOf(P[size_t(S + 1)]), P3 = absOf(P[size_t(J)]);
    const Vec P5 = absOf(P[size_t(En - 1)]), P6 = absOf(P[size_t(En)]);
    const float L1 = std::sqrt(P[size_t(S + 1)].Laenge);
    const float L2 = std::sqrt(P[size_t(J - 1)].Laenge);
    const float L3 = std::sqrt(P[size_t(J + 1)].Laenge);
    const float L4 = std::sqrt(P[size_t(En - 1)].Laenge);
    const Fit fit = cachedFit(FitInput{P0, P1, P3, P5, P6, L1, L2, L3, L4});
    if (!fit.found) return;
    const Vec Q1 = fit.Q1, Q2 = fit.Q2;
    const float a = fit.a, b = fit.b;

    clsKoordinaten& h1 = P[size_t(S + 1)];
    h1.Xabs = Q1.x;
    h1.Yabs = Q1.y;
    h1.Xrel = Q1.x - P0.x;
    h1.Yrel = Q1.y - P0.y;
    h1.Laenge = a * a;
    clsKoordinaten& h2 = P[size_t(En - 1)];
    h2.Xabs = Q2.x;
    h2.Yabs = Q2.y;
    h2.Xrel = Q2.x - P0.x;
    h2.Yrel = Q2.y - P0.y;
    h2.Laenge = b * b;
    P[size_t(En)].Xrel = P6.x - P0.x;
    P[size_t(En)].Yrel = P6.y - P0.y;
    for (int j = J - 1; j <= J + 1; ++j) P[size_t(j)].PArt = QLatin1Char('L');
}

} // namespace

void PunkteLoeschen(KoordinatenListe& Punkte, int LaufStart, QStringView Reihenfolge) {
    for (QStringView number : Reihenfolge.split(QLatin1Char(','))) {
        bool ok = false;
        const int m = number.toInt(&ok);
        if (ok) mergeJoint(Punkte, LaufStart, m);
    }
}

void TeilwortLeeren(EinWortType& Wort) {
    const float strich = Wort.Strichstaerke;
    const qint32 stufe = Wort.StenoStufe;
    Wort = EinWortType{};
    Wort.Strichstaerke = strich;
    Wort.StenoStufe = stufe;
}

void GroupSimplification::screenGroup(QString head, PathPair start, QString body) {
    m_jobs.push_back({Job::Screen, std::move(head), start, std::move(body), 0, -1, false, {}});
}

void GroupSimplification::screenGroup(QString head, PathPair start, const QString& source, QStringView body) {
    if (body.isEmpty()) return screenGroup(std::move(head), start, QString());
    m_jobs.push_back({Job::Screen, std::move(head), start, source, qsizetype(body.data() - source.constData()),
                      body.size(), false, {}});
}

void GroupSimplification::boldGroup(QString group) {
    m_jobs.push_back({Job::Bold, {}, {}, std::move(group), 0, -1, false, {}});
}

void GroupSimplification::boldGroup(const QString& source, QStringView group) {
    if (group.isEmpty()) return boldGroup(QString());
    m_jobs.push_back({Job::Bold, {}, {}, source, qsizetype(group.data() - source.constData()), group.size(), false, {}});
}

void GroupSimplification::failure(QString error) {
    m_jobs.push_back({Job::Failed, {}, {}, std::move(error), 0, -1, false, {}});
}

void GroupSimplification::run(size_t from, size_t to, KoordinatenListe& points) {
    for (size_t i = from; i < to; ++i) {
        Job& j = m_jobs[i];
        Result<QString> r = Result<QString>::failure(j.text);
        if (j.kind == Job::Screen) {
            const Status read = readPoints(j.start, j.input(), points);
            r = read.ok() ? simplifyPoints(j.head, KurvenOptimierungAn, points, &j.curve)
                          : Result<QString>::failure(read.error());
        } else if (j.kind == Job::Bold) {
            const Result<QString> head = KoordinatenEinlesen(j.input(), points);
            r = head.ok() ? simplifyPoints(head.value(), false, points, &j.curve) : head;
        }
        j.ok = r.ok();
        j.text = r.ok() ? r.value() : r.error();
        j.size = -1;
    }
}

QString GroupSimplification::joined(KoordinatenListe& points, MessageSink& messages, QStringList* bold,
                                    std::optional<OutlineCurve>* curve) {
    // Each share of a long word's groups on a thread of its own, with a point
    // list of its own; the groups do not depend on one another.
    constexpr size_t kShare = 512;
    std::vector<KoordinatenListe> lists(m_jobs.size() > kShare ? shareWorkers() : 0);
    inShares(m_jobs.size(), kShare, [&](size_t from, size_t to, size_t worker) {
        run(from, to, worker == 0 ? points : lists[worker]);
    });
    // As numbers when asked for and every group has them; else as text,
    // made from a group's numbers where it has them.
    bool numbers = curve != nullptr;
    for (const Job& j : m_jobs)
        if (j.ok && !j.curve) numbers = false;
    QString out;
    if (numbers) {
        curve->emplace();
        qsizetype groups = 0, pairs = 0;
        for (const Job& j : m_jobs)
            if (j.ok) {
                groups += qsizetype(j.curve->groups().size());
                pairs += j.curve->pairTotal();
            }
        (*curve)->reserve(groups, pairs);
    } else if (curve) {
        curve->reset();
    }
    for (Job& j : m_jobs) {
        if (!j.ok) {
            messages.methodError(QStringLiteral("KurvenOptimierung"), j.text);
            continue;
        }
        if (numbers) {
            (*curve)->append(*j.curve);
            continue;
        }
        if (j.curve) j.text = j.curve->text();
        if (!out.isEmpty()) out += QLatin1Char('|');
        out += j.text;
        if (bold && j.kind == Job::Bold) *bold << j.text;
    }
    m_jobs.clear();
    return out;
}

void TeilwortInsWort(EinWortType& Wort, EinWortType& Teilwort, GroupSimplification& groups, MessageSink& messages) {
    // A partial word of placeholder strokes only has no path: nothing to merge.
    if (Teilwort.Kurve.isEmpty()) return;
    thread_local std::vector<GroupHead> moved;
    moved.clear();
    for (const GroupText& group : OutlinePath(Teilwort.Kurve)) {
        auto head = readGroupHead(group.text);
        if (!head.ok() || head->command.isNull()) {
            messages.methodError(QStringLiteral("TeilwortInsWort"),
                                 head.ok() ? QStringLiteral("Der Pfad endet vorzeitig.") : head.error());
            return;
        }
        moved.push_back(head.value());
    }

    for (const GroupHead& g : moved) {
        // The move-to point goes to the base line, its y kept to 6 decimals
        // as a number read back from that text.
        const double y = double(BaselineY + g.start.y);
        std::optional<float> movedY;
        const double rounded = num::roundFixed(y, 6, num::RoundMode::HalfAwayFromZero);
        if (std::fabs(y) < 1e3) movedY = float(rounded);
        QString yText;
        if (!movedY) {
            yText = num::fixed(y, 6, num::RoundMode::HalfAwayFromZero);
            movedY = readNumber(yText);
        }
        if (!movedY) groups.failure(QStringLiteral("'%1' ist keine gültige Zahl.").arg(yText));
        else groups.screenGroup(g.head.isEmpty() ? QString() : g.head.toString() + QLatin1Char(' '),
                                PathPair{g.start.x, *movedY}, Teilwort.Kurve, g.body);
    }
    if (!Teilwort.KurveFett.isEmpty()) {
        for (const GroupText& g : OutlinePath(QStringView(Teilwort.KurveFett).mid(1)))
            groups.boldGroup(Teilwort.KurveFett, g.text);
    }

    Wort.StartX = 0;
    Wort.StartY = 0;
    const float reach = Teilwort.Breite + Teilwort.StartXAenderung;
    if (Wort.Breite < reach) Wort.Breite = reach;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        const float L = A(Teilwort, n);
        if (L != 0.0f) {
            const float v = L + Teilwort.StartXAenderung;
            float& mine = A(Wort, n);
            if (mine == 0.0f || mine > v) mine = v;
        }
        const float R = E(Teilwort, n);
        if (R != 0.0f) E(Wort, n) = Wort.Breite - (Teilwort.Breite + Teilwort.StartXAenderung - R);
    }
}

void TeilwortInsWort(EinWortType& Wort, EinWortType& Teilwort, KoordinatenListe& KurvenKoordinaten,
                     MessageSink& messages) {
    GroupSimplification groups;
    const bool fett = !Teilwort.KurveFett.isEmpty();
    TeilwortInsWort(Wort, Teilwort, groups, messages);
    // Nothing kept: no path, or one that could not be read.
    if (groups.empty()) return;
    QStringList extra;
    const QString joined = groups.joined(KurvenKoordinaten, messages, &extra);
    if (fett) Teilwort.KurveFett = extra.isEmpty() ? QString() : QLatin1Char('|') + extra.join(QLatin1Char('|'));
    if (joined.isEmpty()) return;
    zahlenAlsText(Wort);
    if (!Wort.Kurve.isEmpty()) Wort.Kurve += QLatin1Char('|');
    Wort.Kurve += joined;
}

} // namespace qw::engine
