#pragma once

#include "common/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace qw::datagen {

// A point of a sign's drawing. In a source file: height steps, y up,
// designed upright; after geometry: outline units of the sign's frame,
// y down.
struct Pt {
    double x = 0;
    double y = 0;
};

// One cubic segment with absolute control points and end point.
struct Segment {
    Pt c1, c2, p;
};

// One stroke: a start point and cubic segments. A stroke whose text is
// "<SKIP>" is a placeholder and has no segments.
struct Stroke {
    Pt start;
    std::vector<Segment> segments;
    bool skip = false;
};

// Spacing before (A) or after (E) a sign, per joint class, in outline units.
struct Spacing {
    double narrow = 0, near = 0, wide = 0, raised = 0, lowered = 0;
};

// The thickened form: either a lens laid along part of a stroke, or a path.
struct BoldSpec {
    int stroke = 0;          // 1..4; 0 = no lens
    double from = 0, to = 1; // share of the stroke's length
    double halfWidth = 0.35; // outline units
    std::optional<Stroke> path;
};

enum class MarkKind { Point, Double, Big, Cancel };

// One sign as its source file describes it.
struct SignSource {
    QString file;
    QString name;
    QString group;
    QString meaning;
    QString remark;
    QString uncertain;

    int height = 0;
    bool baseline = false;
    bool alwaysBold = false;
    int liftNormal = 0;
    int liftTall = 0;
    bool flourishStart = false;
    bool flourishEnd = false;
    int entryCount = 1;
    QString entrySense = QStringLiteral("R");
    int exitCount = 1;
    QString exitSense = QStringLiteral("R");
    Spacing before, after;
    double yRaised = 0, yLowered = 0;

    bool stepUnits = true;   // coordinates in height steps (else outline units)
    bool shear = true;       // shear to the writing slant
    bool normalise = true;   // move the ink to the left bearing, width from the ink
    double bearingLeft = 0.45, bearingRight = 0.45;
    std::optional<double> width;

    std::vector<Stroke> strokes;  // 1..4
    BoldSpec bold;
    bool autoMarks = false;
    std::array<std::optional<Stroke>, 4> marks;

    enum class Margins { Auto, None, Fixed } margins = Margins::Auto;
    QList<int> fixedMarginSteps;
    double fixedMarginValue = 0.01;
};

// Reads one source file. Keys missing from the file take the value of
// `defaults` (a source read from the defaults file, or a plain default).
Result<SignSource> readSignFile(const QString& path, const SignSource& defaults);

// Reads the defaults file (same syntax, no name or strokes).
Result<SignSource> readSignDefaults(const QString& path);

// Reads every "*.sign" file below a folder, in path order.
Result<std::vector<SignSource>> readSignFolder(const QString& dir);

// Parses a drawing: "M x,y" then any of "L x,y", "C x,y x,y x,y",
// "S x,y x,y" (smooth: first control mirrored), each optionally followed
// by "/n" to split that segment into n equal pieces.
Result<Stroke> parseDrawing(const QString& text);

// Whether a name may be used as a character name in codes; the reason
// when not.
std::optional<QString> badSignName(const QString& name);

} // namespace qw::datagen
