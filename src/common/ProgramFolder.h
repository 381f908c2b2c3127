#pragma once

#include <QString>

namespace qw {

// The folder of the program file, with a trailing separator. Settings, data
// files, previews and outputs live there.
QString programFolder();

} // namespace qw
