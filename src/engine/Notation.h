#pragma once

#include "common/Result.h"
#include "engine/TclsTeilzeichen.h"

#include <QString>

#include <vector>

// The abbreviation notation: normalising a code, cutting it into part
// tokens and parsing one token into a part record.
namespace qw::engine {

extern const QString KuerzelTrenner;   // " =#"
extern const QString Vokale;
extern const QString VokaleFett;
extern const QString VokaleOben;
extern const QString VokaleUnten;
extern const QString VokaleNah;
extern const QString VokaleWeit;
extern const QString Ziffern;
extern const QString GrossbuchstabenFeld;
extern const QString KleinbuchstabenFeld;

// Whether a vowel text belongs to a vowel group (a substring test; the
// empty text belongs to none).
bool inVowelGroup(const QString& group, const QString& vokal);

// The normalised code: brackets and apostrophes removed, doubled and
// blank-padded separators folded, blanks after step digits and colour
// switches removed, a blank before a vowel after "#", trimmed.
QString KuerzelNormalisieren(const QString& code);

// One token of a normalised code. pxWhenPoint: the token stands at index 0
// before a "#", so a parsed ".P" becomes ".Px".
struct CodeToken {
    QString text;
    bool pxWhenPoint = false;
};

// The part tokens of a normalised code; a leading vowel gets the point
// token "#.P" in front.
std::vector<CodeToken> KuerzelZerlegen(const QString& normalised);

// Parses one token and adds its part under the index. Reads and may change
// the running colour. A number that cannot be read fails and adds nothing.
Status TzZuWortDict(const QString& token, PartList& parts, int index, quint8& AktuelleFarbNr);

// Removes every letter, then cuts the text before its first "+".
void BuchstabenEntfernen(QString& text);

} // namespace qw::engine
