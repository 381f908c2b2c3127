#include "engine/WordBoundaries.h"

#include "common/Numbers.h"
#include "engine/Kerning.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace qw::engine {

using margins::A;
using margins::E;
using margins::RA;
using margins::RE;

float KerningVersatzXBerechnen() {
    if (!(KerningDistance > LevelHeight)) return 0.0f;
    return float(double(KerningDistance) * std::cos(std::asin(double(LevelHeight) / double(KerningDistance))));
}

void WortgrenzenFestlegen(EinWortType& Wort) {
    RE(Wort, MaxHeightStep) = E(Wort, MaxHeightStep) != 0.0f ? -E(Wort, MaxHeightStep) : 0.0f;
    for (int n = MaxHeightStep - 1; n >= MinHeightStep; --n) {
        RE(Wort, n) = RE(Wort, n + 1) - SlantStep;
        const float ink = E(Wort, n);
        if (ink != 0.0f && -ink > RE(Wort, n)) {
            RE(Wort, n) = -ink;
            for (int m = n + 1; m <= MaxHeightStep; ++m) RE(Wort, m) = RE(Wort, m - 1) + SlantStep;
        }
    }
    RA(Wort, MinHeightStep) = A(Wort, MinHeightStep) != 0.0f ? A(Wort, MinHeightStep) : 0.0f;
    for (int n = MinHeightStep + 1; n <= MaxHeightStep; ++n) {
        RA(Wort, n) = RA(Wort, n - 1) + SlantStep;
        const float ink = A(Wort, n);
        if (ink != 0.0f && RA(Wort, n) > ink) {
            RA(Wort, n) = ink;
            for (int m = n - 1; m >= MinHeightStep; --m) RA(Wort, m) = RA(Wort, m + 1) - SlantStep;
        }
    }
}

void KerningGrenzenNeuFestlegen(EinWortType& Wort, float KerningVersatzX) {
    std::array<std::optional<float>, HeightStepCount> neighbour{};
    if (KerningDistance > LevelHeight) {
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
            std::optional<float> best;
            for (int k : {n + 1, n - 1}) {
                if (k < MinHeightStep || k > MaxHeightStep || E(Wort, k) == 0.0f) continue;
                const float candidate = E(Wort, k) - KerningVersatzX;
                if (!best || candidate < *best) best = candidate;
            }
            neighbour[size_t(margins::index(n))] = best;
        }
    }
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
        if (E(Wort, n) != 0.0f) E(Wort, n) = E(Wort, n) - KerningDistance;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        const std::optional<float>& N = neighbour[size_t(margins::index(n))];
        if (E(Wort, n) == 0.0f) E(Wort, n) = N.value_or(0.0f);
        else if (N && *N < E(Wort, n)) E(Wort, n) = *N;
    }
}

void WortWolkeBerechnen(EinWortType& Wort) {
    // The corners, left side from the top down, then the right side upwards.
    std::array<std::pair<float, float>, 2 * HeightStepCount> corners;
    size_t count = 0;
    for (int n = MaxHeightStep; n >= MinHeightStep; --n) {
        if (A(Wort, n) == 0.0f) continue;
        const float x = A(Wort, n) - LevelHeight;
        corners[count++] = {x < 0.0f ? 0.0f : x, float(MaxHeightStep - n) * LevelHeight};
    }
    // Without a left margin the envelope would start with a relative pair and
    // be read as ink: leave it out.
    if (count == 0) return;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        if (E(Wort, n) == 0.0f) continue;
        const float x = Wort.Breite - E(Wort, n) + LevelHeight;
        corners[count++] = {x > Wort.Breite ? Wort.Breite : x, float(MaxHeightStep - n) * LevelHeight};
    }
    // As numbers, while the path has them and every number fits.
    if (Wort.curve) {
        std::optional<OutlineCurve> envelope;
        envelope.emplace();
        float px = 0, py = 0;
        for (size_t i = 0; i < count && envelope; ++i) {
            const auto [x, y] = corners[i];
            const auto hx = OutlineCurve::hundredths(i == 0 ? x : x - px);
            const auto hy = OutlineCurve::hundredths(i == 0 ? y : y - py);
            if (!hx || !hy) envelope.reset();
            else if (i == 0) envelope->beginGroup(QStringLiteral("idz"), true, {*hx, *hy});
            else envelope->addPair({*hx, *hy});
            px = x;
            py = y;
        }
        if (envelope) {
            envelope->close();
            Wort.curve->prepend(*envelope);
            return;
        }
        zahlenAlsText(Wort);
    }
    auto n2 = [](float v) { return num::fixed(double(v), 2, num::RoundMode::HalfAwayFromZero); };
    QString text;
    float px = 0, py = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto [x, y] = corners[i];
        if (i == 0) text = QStringLiteral("idz m ") + n2(x) + QLatin1Char(',') + n2(y) + QStringLiteral(" l");
        else text += QLatin1Char(' ') + n2(x - px) + QLatin1Char(',') + n2(y - py);
        px = x;
        py = y;
    }
    text += QStringLiteral(" z");
    Wort.Kurve = Wort.Kurve.isEmpty() ? text : text + QLatin1Char('|') + Wort.Kurve;
}

} // namespace qw::engine
