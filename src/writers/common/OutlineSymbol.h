#pragma once

#include "common/LayoutTypes.h"
#include "common/OutlineCurve.h"

#include <QString>

namespace qw::writers {

// How the markup writers write the symbol of one used outline.
struct SymbolStyle {
    enum class Hook { Id, Class };          // style hooks as id="…" or class="…"
    enum class StrokeNumber { Short, Fixed5 };  // "0.7" or "0.70000"
    Hook hook = Hook::Id;
    StrokeNumber strokeNumber = StrokeNumber::Short;
};

// The short stroke width: rounded half away from zero to five decimals on
// its decimal text, then written with up to 15 significant digits and no
// trailing zeros ("0.7", "1").
QString strokeWidthText(double v);

// The path elements of a screen path: one per stroke group (groups split
// at "|"). A group head "idX " gives the hook X ("_" as a blank; an empty X
// gives none); a stroke factor adds the stroke width, 1.1 x factor for a
// bold group, 0.7 x factor otherwise, none for the word envelope ("z").
// The path data is shortened by SvgKuerzen.
QString strokeGroupPaths(const QString& kurve, float strichstaerke, const SymbolStyle& style = {});
// The same from a path held as numbers.
QString strokeGroupPaths(const OutlineCurve& curve, float strichstaerke, const SymbolStyle& style = {});

// One line `<symbol id="idN" >…</symbol>`: the plain word (already cleaned
// for markup) hidden over the outline, scaled to its width, with the
// symbol's title; or, for a key with "_##p1", shown under it; then the
// stroke groups.
QString outlineSymbol(const TSVGStenoListeEintrag& row, const QString& plainWordMarkup,
                      const SymbolStyle& style = {});

// The symbol "QWLogo": the program's logo in a square of 76 x 76 units.
QString logoSymbol();

} // namespace qw::writers
