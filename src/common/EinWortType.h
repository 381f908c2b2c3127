#pragma once

#include "common/OutlineCurve.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace qw {

// Height steps of the outline geometry: -6 below the base line to 10 above it.
constexpr int MinHeightStep = -6;
constexpr int MaxHeightStep = 10;
constexpr int HeightStepCount = MaxHeightStep - MinHeightStep + 1;

// One built word outline. Copied by value wherever callers keep outlines.
struct EinWortType {
    QString Text;            // the normalised abbreviation code it was built from
    float StartX = 0;
    float StartY = 0;
    float StartXAenderung = 0;
    float StartYAenderung = 0;
    QString Kurve;           // screen path: stroke groups separated by "|"
    std::optional<OutlineCurve> curve;  // or that path as numbers (Kurve then empty)
    QString KurveFett;       // partial words only: bold strokes and marks
    QString KurvePDF;        // PDF drawing operators
    QByteArray KurvePDFBytes;  // or, once kept, the same as one byte per character
    std::optional<PdfStrich> pdfAusZahlen;  // or made from curve where asked for
    quint8 WortFett = 0;
    float Breite = 0;
    float KPT = 0;
    float Strichstaerke = 0;
    qint32 StenoStufe = 0;

    // Margins per height step: A from x 0 to the first ink, E from the last
    // ink to Breite; 0 means no ink on that step.
    float K0A = 0, K0E = 0, K1A = 0, K1E = 0, K2A = 0, K2E = 0, K3A = 0, K3E = 0, K4A = 0, K4E = 0;
    float K5A = 0, K5E = 0, K6A = 0, K6E = 0, K7A = 0, K7E = 0, K8A = 0, K8E = 0, K9A = 0, K9E = 0;
    float K10A = 0, K10E = 0;
    float K_1A = 0, K_1E = 0, K_2A = 0, K_2E = 0, K_3A = 0, K_3E = 0, K_4A = 0, K_4E = 0;
    float K_5A = 0, K_5E = 0, K_6A = 0, K_6E = 0;

    // Word boundaries per height step: RA is the x of the left boundary,
    // RE the x of the right boundary measured from Breite.
    float R0A = 0, R0E = 0, R1A = 0, R1E = 0, R2A = 0, R2E = 0, R3A = 0, R3E = 0, R4A = 0, R4E = 0;
    float R5A = 0, R5E = 0, R6A = 0, R6E = 0, R7A = 0, R7E = 0, R8A = 0, R8E = 0, R9A = 0, R9E = 0;
    float R10A = 0, R10E = 0;
    float R_1A = 0, R_1E = 0, R_2A = 0, R_2E = 0, R_3A = 0, R_3E = 0, R_4A = 0, R_4E = 0;
    float R_5A = 0, R_5E = 0, R_6A = 0, R_6E = 0;
};

// Step-indexed access to the K and R families of any record that has the
// fields K_6A .. K10E (and R_6A .. R10E): EinWortType and the engine's part
// record share these names.
namespace margins {

template <class T>
using Family = std::array<float T::*, HeightStepCount>;

// Index 0 is step -6, index 16 is step 10.
template <class T>
constexpr Family<T> leftMargins() {
    return {&T::K_6A, &T::K_5A, &T::K_4A, &T::K_3A, &T::K_2A, &T::K_1A, &T::K0A, &T::K1A, &T::K2A,
            &T::K3A,  &T::K4A,  &T::K5A,  &T::K6A,  &T::K7A,  &T::K8A,  &T::K9A, &T::K10A};
}
template <class T>
constexpr Family<T> rightMargins() {
    return {&T::K_6E, &T::K_5E, &T::K_4E, &T::K_3E, &T::K_2E, &T::K_1E, &T::K0E, &T::K1E, &T::K2E,
            &T::K3E,  &T::K4E,  &T::K5E,  &T::K6E,  &T::K7E,  &T::K8E,  &T::K9E, &T::K10E};
}
template <class T>
constexpr Family<T> leftBoundaries() {
    return {&T::R_6A, &T::R_5A, &T::R_4A, &T::R_3A, &T::R_2A, &T::R_1A, &T::R0A, &T::R1A, &T::R2A,
            &T::R3A,  &T::R4A,  &T::R5A,  &T::R6A,  &T::R7A,  &T::R8A,  &T::R9A, &T::R10A};
}
template <class T>
constexpr Family<T> rightBoundaries() {
    return {&T::R_6E, &T::R_5E, &T::R_4E, &T::R_3E, &T::R_2E, &T::R_1E, &T::R0E, &T::R1E, &T::R2E,
            &T::R3E,  &T::R4E,  &T::R5E,  &T::R6E,  &T::R7E,  &T::R8E,  &T::R9E, &T::R10E};
}

constexpr int index(int step) { return step - MinHeightStep; }

template <class T> float& A(T& r, int step) { return r.*(leftMargins<T>()[index(step)]); }
template <class T> float A(const T& r, int step) { return r.*(leftMargins<T>()[index(step)]); }
template <class T> float& E(T& r, int step) { return r.*(rightMargins<T>()[index(step)]); }
template <class T> float E(const T& r, int step) { return r.*(rightMargins<T>()[index(step)]); }
template <class T> float& RA(T& r, int step) { return r.*(leftBoundaries<T>()[index(step)]); }
template <class T> float RA(const T& r, int step) { return r.*(leftBoundaries<T>()[index(step)]); }
template <class T> float& RE(T& r, int step) { return r.*(rightBoundaries<T>()[index(step)]); }
template <class T> float RE(const T& r, int step) { return r.*(rightBoundaries<T>()[index(step)]); }

// Field name of a step: "K0A", "K10E", "K_1A", "R_6E", ...
inline QString fieldName(QChar family, int step, QChar side) {
    QString s(family);
    if (step < 0) s += QLatin1Char('_');
    s += QString::number(step < 0 ? -step : step);
    s += side;
    return s;
}

} // namespace margins
// A finished outline kept for the session holds its PDF drawing (plain
// ASCII) in half the room; a drawing with other characters stays text. A
// path held as numbers is kept as numbers only, its drawing made from them.
inline void pdfZeichnungAblegen(EinWortType& w) {
    if (w.curve) {
        w.Kurve = QString();
        w.curve->squeeze();
    }
    if (w.KurvePDF.isEmpty()) return;
    for (QChar c : w.KurvePDF)
        if (c.unicode() >= 0x80) return;
    w.KurvePDFBytes = w.KurvePDF.toLatin1();
    w.KurvePDF = QString();
}

// The screen path as text, wherever it is kept.
inline QString kurveText(const EinWortType& w) { return w.curve ? w.curve->text() : w.Kurve; }

} // namespace qw
