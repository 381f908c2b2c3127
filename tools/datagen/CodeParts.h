#pragma once

#include "common/Result.h"

#include <QString>
#include <vector>

namespace qw::datagen {

// One part of an abbreviation code as the checks need it: the character
// name and the name of the hook or loop definition it asks for (empty for
// none).
struct CodePart {
    QString name;
    QString hook;
};

// The parts of a code: normalised and cut into tokens as the outline
// builder does it, each token read for its name, options and offsets. Fails
// where the builder's parser would refuse a token (an unreadable step or
// offset).
Result<std::vector<CodePart>> codeParts(const QString& code);

} // namespace qw::datagen
