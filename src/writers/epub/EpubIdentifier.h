#pragma once

#include <QString>

namespace qw::writers {

// A new random book identifier: a version-4 UUID (RFC 4122) in lower-case
// text form, 36 characters.
QString UUID_Make();

} // namespace qw::writers
