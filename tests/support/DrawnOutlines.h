#pragma once

// What a transfer's SVG draws for a word, to compare with the outline of
// the code the word was given.

#include "common/NodeKuerzel.h"

#include <QHash>
#include <QString>

namespace qw::test {

// The stroke paths of a code's outline as the SVG writer writes a symbol's
// paths, the word envelope left out; empty when the engine cannot draw it.
QString outlinePaths(const CharacterDefinitionCache& characters, const QString& code);

// Per symbol of the SVG whose title is the word (a token, with the signs
// joined to it): its stroke paths, envelope left out, and how often it is
// placed. Symbols with the same paths add up.
QHash<QString, int> drawnOutlines(const QString& svg, const QString& word);

} // namespace qw::test
