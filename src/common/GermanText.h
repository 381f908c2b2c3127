#pragma once

#include <QString>
#include <QStringView>

// Text helpers shared by every subsystem.
namespace qw::text {

// Upper and lower case by German rules, one character for one character:
// "ß" stays "ß", a surrogate pair stays one character, so positions and
// lengths never shift.
QString upper(QStringView s);
QString lower(QStringView s);

// Removes leading and trailing characters up to U+0020 (not the other
// Unicode spaces, unlike QString::trimmed).
QString trimBlanks(QStringView s);

// Whether the text is empty or holds only characters up to U+0020.
bool isBlank(QStringView s);

// Drops the characters XML 1.0 does not allow (C0 controls other than TAB,
// LF and CR, U+FFFE, U+FFFF, lone surrogates).
QString dropXmlForbidden(const QString& text);

} // namespace qw::text
