#pragma once

#include <QString>

namespace qw::test {

// The build's program folder, with the bundled database files.
inline QString programDir() { return QStringLiteral(QW_TEST_PROGRAM_DIR); }
inline QString sourceDir() { return QStringLiteral(QW_TEST_SOURCE_DIR); }
inline QString dataSourceDir() { return QStringLiteral(QW_TEST_DATA_SOURCE_DIR); }

} // namespace qw::test
