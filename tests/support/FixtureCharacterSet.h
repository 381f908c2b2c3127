#pragma once

#include "common/NodeKuerzel.h"
#include "common/Result.h"

#include <QString>

#include <utility>
#include <vector>

namespace qw::store {
class Database;
}

// A small hand-made character set for tests of the engine and of everything
// that draws outlines (transfer, preview, writers). Not DEK: simple slanted
// strokes with round numbers, so results can be checked by hand.
//
//   ".P"      point (zero-length stroke) with tiny margins on steps -1..1
//   ".Px"     empty first part before a leading "#": zero-length, no margins
//   "t"       one-DEK-step slanted downstroke, with a bold form
//   "d"       half-DEK-step downstroke, with a bold form
//   "k"       two-DEK-step downstroke
//   "ber"     one-step downstroke ending in a rightward turn (two exit points)
//   "nd"      half-step downstroke of two segments (two entry points)
//   "rund"    a closed circle, three entry and three exit points, sense "L"
//   "leer"    a "<SKIP>" placeholder with spacing
//   "&t"      the hyphen: two short strokes on the base line
//   "&komma"  a comma below the base line
//   "&p3", "&fz", ".Py"  the three omission signs
//   "Haken"   a hook appended by "+H"; "Schlaufe2" a loop for "+S2"
namespace qw::test {

using FixtureDefinitions = std::vector<std::pair<QString, NodeKuerzel>>;

FixtureDefinitions fixtureDefinitions();

// The fixture as the engine reads it: keys "X" + name + "__#1".
CharacterDefinitionCache fixtureCharacterCache();

// Writes definitions as rows of table Kuerzel (floats as "." texts, truth
// values -1/0), for tests that go through a database.
Status writeKuerzelRows(store::Database& db, const FixtureDefinitions& definitions, int system = 1);

} // namespace qw::test
