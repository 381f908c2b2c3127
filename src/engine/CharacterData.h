#pragma once

#include "common/NodeKuerzel.h"
#include "common/Result.h"
#include "engine/PathText.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What an author or generator of character definitions needs from the
// engine: the row's fields, checks, the ink of a definition's strokes and
// its margins per height step, and path texts written back.
namespace qw::engine {

// One field of NodeKuerzel, in column order of table Kuerzel.
struct DefinitionField {
    enum class Kind { Text, Float, Whole, Truth };
    const char* name;
    Kind kind;
    QString NodeKuerzel::*text = nullptr;
    float NodeKuerzel::*real = nullptr;
    qint32 NodeKuerzel::*whole = nullptr;
    bool NodeKuerzel::*truth = nullptr;
};

// The 67 fields.
const std::vector<DefinitionField>& definitionFields();

// What the builder would have to correct or cannot draw in a definition:
// joint counts outside 1..20, paths that are no list of relative cubic
// segments. Empty when the definition is sound. The loader reports these
// once per key.
QStringList definitionProblems(const NodeKuerzel& d);

// A stroke: its start point (relative to the character's origin) and its
// path of relative cubic segments.
struct StrokeSpec {
    float startX = 0;
    float startY = 0;
    QString path;
};

// The strokes that carry ink for kerning: Kurve1 to Kurve4 and the bold form
// (not the optional marks). A "<SKIP>" placeholder has none.
std::vector<StrokeSpec> inkStrokes(const NodeKuerzel& d);

// Points along the strokes, in the character's frame (y grows downward).
Result<std::vector<PathPair>> sampleStrokes(const std::vector<StrokeSpec>& strokes, int samplesPerSegment = 200);

struct InkBox {
    bool empty = true;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Result<InkBox> inkExtent(const std::vector<StrokeSpec>& strokes);

// Left (A) and right (E) margins per height step -6..10 (index step + 6):
// the ink within half a height step above and below the step's line; A is
// the x of the leftmost ink minus inset, E is Breite minus the rightmost ink
// minus inset. No ink gives 0; a margin that would be exactly 0 becomes
// 0.001, because 0 means "no ink".
struct StepMargins {
    std::array<float, 17> A{};
    std::array<float, 17> E{};
};

Result<StepMargins> stepMargins(const std::vector<StrokeSpec>& strokes, float Breite, float inset = 0.0f);

// Puts the stored steps -2..4 of the margins into a definition.
void setDefinitionMargins(NodeKuerzel& d, const StepMargins& m);

// A path text from relative pairs (three per segment), each number written
// with at most the given decimals and no trailing zeros.
QString writePathText(const std::vector<PathPair>& pairs, int decimals = 4);

} // namespace qw::engine
