#pragma once

#include "common/LayoutTypes.h"

#include <vector>

namespace qw::writers {

// The outlines by key, as the writers look placed words up. The rows and
// page templates themselves are read by the store (store/OutlineQueries.h,
// store/TemplateQueries.h).
SvgStenoListe svgStenoListeOf(const std::vector<TSVGStenoListeEintrag>& rows);

} // namespace qw::writers
