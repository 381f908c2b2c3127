#include "writers/common/WriterTables.h"

namespace qw::writers {

SvgStenoListe svgStenoListeOf(const std::vector<TSVGStenoListeEintrag>& rows) {
    SvgStenoListe map;
    for (const auto& r : rows) map.insert(r.StenoKey, r);
    return map;
}

} // namespace qw::writers
