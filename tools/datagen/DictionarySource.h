#pragma once

#include "common/Result.h"

#include <QString>

#include <array>
#include <vector>

namespace qw::datagen {

// One abbreviation row of the seed dictionary as its source line gives it:
//   headword <TAB> code [<TAB> levels [<TAB> language [<TAB> note]]]
// Levels are digits out of "123" (default "1"), the language an ISO 639-3
// code (default "deu"). The headword is written as printed; the stored form
// comes from storedHeadword().
struct DictionaryEntry {
    QString file;
    int line = 0;
    QString headword;
    QString code;
    std::array<bool, 3> levels{true, false, false};
    QString language = QStringLiteral("deu");
    QString note;
};

// Reads every "*.tsv" file below a folder, in path order. Lines that are
// empty or start with "##" are skipped.
Result<std::vector<DictionaryEntry>> readDictionaryFolder(const QString& dir);

// The headword as the dictionaries store it: the double quote as "¯", the
// square brackets as "Ð" and "ð", the braces as "Õ" and "õ".
QString storedHeadword(const QString& printed);

// One replacement rule "Von|Zu" of a replacement table source.
struct ReplacementRule {
    QString from;
    QString to;
};

// Reads a replacement table source: one rule "Von|Zu" per line, "␣" standing
// for a blank; empty lines and lines starting with "--" are skipped. A rule
// with an empty "Von" is refused (it would match everywhere).
Result<std::vector<ReplacementRule>> readReplacementTable(const QString& path);

// The table's text as the template row holds it: "Von|Zu" lines, CR LF ends.
QString replacementTableText(const std::vector<ReplacementRule>& rules);

} // namespace qw::datagen
