#pragma once

#include "common/LayoutTypes.h"

#include <vector>

namespace qw::writers {

// The outlines by key, as the writers look placed words up. The rows come
// from the transfer's used-outline list (transfer/OutlineTable.h), the page
// templates from the store (store/TemplateQueries.h).
SvgStenoListe svgStenoListeOf(const std::vector<TSVGStenoListeEintrag>& rows);

} // namespace qw::writers
