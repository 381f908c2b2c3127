#pragma once

#include <QString>
#include <QStringList>

namespace qw::datagen {

// Checks the three built database files in a folder against the schema
// sources: versions, declared column types, truth values in {-1, 0},
// unique keys and the required reference rows. Returns one line per problem.
QStringList validateDataFiles(const QString& dir, const QString& sourceDir);

} // namespace qw::datagen
