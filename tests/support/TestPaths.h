#pragma once

#include <QString>
#include <QStringList>

namespace qw::test {

// The build's program folder: its programs (quillwerk-cli, Quillwerk) and
// whatever the user's own runs left there, the user dictionary and the
// settings file among it. Tests start its programs, never read its data.
// QW_TEST_PROGRAM_DIR in the environment names another such folder.
inline QString programDir() {
    const QString other = qEnvironmentVariable("QW_TEST_PROGRAM_DIR");
    return other.isEmpty() ? QStringLiteral(QW_TEST_PROGRAM_DIR) : other;
}
// The database files as the build made them, before any use.
inline QString seedDir() { return QStringLiteral(QW_TEST_SEED_DIR); }
inline QString sourceDir() { return QStringLiteral(QW_TEST_SOURCE_DIR); }
inline QString dataSourceDir() { return QStringLiteral(QW_TEST_DATA_SOURCE_DIR); }

// quillwerk-cli of the program folder, and the arguments that make it read
// the pristine database files rather than those next to it.
inline QString cliProgram() { return programDir() + QStringLiteral("/quillwerk-cli"); }
inline QStringList seedData() { return {QStringLiteral("--data"), seedDir()}; }
// The same for its render command, which reads the data file alone.
inline QStringList seedDataFile() { return {QStringLiteral("--data"), seedDir() + QStringLiteral("/Stenografie_Daten.db3")}; }

} // namespace qw::test
