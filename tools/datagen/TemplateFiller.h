#pragma once

#include "DataBuilder.h"

namespace qw::store { class Database; }

namespace qw::datagen {

// Fills table Vorlagen from data/templates/Vorlagen.json: one row per
// entry; a text value "@name" is the content of that file beside it, with
// one final line end removed and every line end written as LF.
Status fillTemplates(store::Database& db, const BuildInputs& in);

// The template keys every build must hold: the 18 page formats of the
// transfer, the empty transfer preview and the word preview.
QStringList requiredTemplateKeys();

// Problems of the Vorlagen rows of a built data file.
QStringList checkTemplates(store::Database& db);

} // namespace qw::datagen
