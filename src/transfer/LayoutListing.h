#pragma once

#include "common/LayoutTypes.h"

#include <QString>

namespace qw::transfer {

// A text listing of a layout for the developer tool and its checked-in
// expectations: the line width, then one tab-separated row per placed
// entry (paragraph, line, entry, x, width, outline key; page breaks and
// table-of-contents placeholders by name), numbers with two decimals.
QString layoutListing(const qw::StenogrammAbsaetze& absaetze, float zeilenbreite);

} // namespace qw::transfer
