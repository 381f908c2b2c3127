#pragma once

#include "writers/WriterDocument.h"
#include "writers/html/HeadingTree.h"

#include <QString>

namespace qw::writers {

// ` class="htmltext1"` ... ` class="htmltext_3"` for the zoom levels 1 to 3
// and -1 to -3; nothing for 0 and any other level.
QString contentsSizeClass(int zoom);

// Appends one row of the page's table of contents: the caption ("_" as a
// blank, cleaned for markup) linking to the anchor "gl_" + number, indented
// by one "&emsp;" per level of depth.
void HTML_Inhaltsverzeichnis(const WriterInput& in, int depth, int number, const QString& caption, QString& body);

// The table of contents of the page, the same at every placeholder; empty
// when the text has no heading in its top list.
QString htmlContentsBlock(const WriterInput& in, const HeadingTree& tree, int zoom);

} // namespace qw::writers
