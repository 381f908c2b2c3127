#pragma once

#include <QString>
#include <QStringList>

namespace qw::datagen {

// Checks the three built database files in a folder against the schema
// sources: versions, declared column types, truth values in {-1, 0},
// unique keys and the required reference rows. With drawEveryCode, also
// builds the outline of every code of the main dictionary (the generated
// rows included). Returns one line per problem.
QStringList validateDataFiles(const QString& dir, const QString& sourceDir, bool drawEveryCode = false);

} // namespace qw::datagen
