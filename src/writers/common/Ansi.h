#pragma once

#include <QByteArray>
#include <QStringView>

namespace qw::writers {

// The text in the Windows-1252 code page ("ANSI"), each character that the
// code page cannot represent written as "?".
QByteArray windows1252(QStringView text);

} // namespace qw::writers
