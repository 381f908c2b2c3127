#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace qw::store {

// How headwords, word parts and outline keys hold five characters.
inline constexpr QChar ErsatzAnfuehrung{0x00AF};     // " (double quote) as ¯
inline constexpr QChar ErsatzEckigAuf{0x00D0};       // [ as Ð
inline constexpr QChar ErsatzEckigZu{0x00F0};        // ] as ð
inline constexpr QChar ErsatzGeschweiftAuf{0x00D5};  // { as Õ
inline constexpr QChar ErsatzGeschweiftZu{0x00F5};   // } as õ

// The split mark; never part of an output text.
inline constexpr QChar Trennzeichen{0x00AC};  // ¬

// The brace tokens of the literal mode, separated by single blanks.
extern const QString KlammerTokenText;

// KlammerTokenText split at every blank: 143 tokens from "{A}" to "{\}".
QStringList braceEscapeTokens();

enum class CleanMode {
    Plain = 0,   // for measuring, PDF text and the word-search page
    Markup = 1,  // escaped for XML and HTML text
};

// Turns a stored text into a text for output: the substitutes back, the
// brace tokens resolved, the split mark dropped; in markup mode also
// escaped for XML (characters XML does not allow are dropped).
QString TextBereinigen(const QString& text, CleanMode mode, const QStringList& braceEscapeList);
// The same with the fixed token list.
QString TextBereinigen(const QString& text, CleanMode mode);

} // namespace qw::store
