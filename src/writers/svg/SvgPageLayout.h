#pragma once

#include "writers/WriterDocument.h"

#include <QByteArray>

#include <functional>

namespace qw::writers {

class WriterProgress;

// The page frame the body is laid out in.
struct SvgSeitenGeometrie {
    double W = 0;      // box width: the length of a line
    double H = 0;      // page height: box height + 1
    int Zeile1Y = 0;   // base line z of a page lies at Zeile1Y + 38 z
};

// One line of the document, in UTF-8, without its line end.
using SvgZeile = std::function<void(const QByteArray& line)>;

// Writes the body of the SVG document, line by line to `zeile`: the placed
// words on their lines and pages, guide lines and masks, page numbers, the
// logo and the credit line. Returns the y of the last credit text. Changes
// the footer, margin and page-change values of `in.globals`.
double SvgSeitenSchreiben(const SvgSeitenGeometrie& geometry, WriterInput& in, const SvgZeile& zeile,
                          WriterProgress& progress);

} // namespace qw::writers
