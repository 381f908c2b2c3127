#pragma once

#include "common/LayoutTypes.h"
#include "common/PageTemplate.h"
#include "common/Result.h"

#include <optional>
#include <vector>

namespace qw::store { class Database; }

namespace qw::writers {

// The page template of a key: the first row of table Vorlagen with that
// key, ordered by key; none when there is no row. NULL columns read as
// empty texts and 0.
Result<std::optional<PageTemplate>> readPageTemplate(store::Database& db, const QString& key);

// The StenoListe rows a query selects (every column), in its order.
Result<std::vector<TSVGStenoListeEintrag>> readStenoListeRows(store::Database& db, const QString& sql);

// Every row of table StenoListe in ascending NeueID.
Result<std::vector<TSVGStenoListeEintrag>> readStenoListe(store::Database& db);

// The outlines by key, as the writers look placed words up.
SvgStenoListe svgStenoListeOf(const std::vector<TSVGStenoListeEintrag>& rows);

} // namespace qw::writers

namespace qw::writers {

// The page template of a key from a data file, opened read-only.
Result<std::optional<PageTemplate>> readPageTemplateFromFile(const QString& dataFile, const QString& key);

} // namespace qw::writers
