#pragma once

#include <QString>

namespace qw {

// The program's version: a date text year-month-day, compared as text with
// the update descriptor and written into the generated documents.
inline const QString ProgramVersion = QStringLiteral("2026-12-27");

// Shown after the version on the imprint page.
inline const QString PlatformName = QStringLiteral("Linux64");

inline const QString SettingsFileName = QStringLiteral("Quillwerk.ini");
inline const QString DataFileName = QStringLiteral("Stenografie_Daten.db3");
inline const QString MainDictionaryFileName = QStringLiteral("Stenografie_WB.db3");
inline const QString UserDictionaryFileName = QStringLiteral("Stenografie_WB_Custom.db3");

// The one shorthand system the program works with.
constexpr int StenoSystemNr = 1;

// Versions of the bundled files' layouts.
inline const QString DataFileVersion = QStringLiteral("2025-01-28");
inline const QString MainDictionaryVersion = QStringLiteral("2026-01-31");
inline const QString UserDictionaryVersion = QStringLiteral("2024-03-27");

// Truth values as the databases store them.
constexpr int DbTrue = -1;
constexpr int DbFalse = 0;

// Letters of the text splitting and the proposal; digits are not letters.
inline const QString Grossbuchstaben = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜÁÀÂÃÅÇÉÈÊËÍÌÎÏÑÓÒÔØŒÚÙÛ");
inline const QString Kleinbuchstaben = QStringLiteral("ßabcdefghijklmnopqrstuvwxyzäöüáàâãåçéèêëíìîïñóòôøœúùû");

} // namespace qw
