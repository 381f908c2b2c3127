#pragma once

#include "common/Result.h"

#include <QString>

namespace qw::store { class Database; }

namespace qw::datagen {

struct BuildInputs {
    QString sourceDir;     // the repository's data/ folder
    QString isoDir;        // Debian's iso-codes JSON files
    QString isoLocaleDir;  // German translations of the iso-codes names (may be missing)
    QString outDir;        // where the three .db3 files go
    QString wordList;      // a German word list, one form a line, for the generated part (may be empty)
};

// Builds "Stenografie_Daten.db3", "Stenografie_WB.db3" and
// "Stenografie_WB_Custom.db3" from the readable sources. Each file is built
// beside its target and then renamed over it.
Status buildDataFiles(const BuildInputs& in);

// Creates the tables of one file from its schema source.
Status applySchema(store::Database& db, const QString& schemaFile);

} // namespace qw::datagen
