#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qw::datagen {
struct SignSource;
}
namespace qw::engine {
class OutlineBuilder;
}

namespace qw::specimen {

// One drawn code with its label.
struct Item {
    QString label;
    QString code;
};

// One specimen sheet; long sheets are cut into pages when written.
struct Sheet {
    QString name;   // file name stem
    QString title;
    std::vector<Item> items;
};

// A sign shown alone, labelled with its name and meaning: points and
// appendages are drawn on something to hang on (a vowel after t, a hook
// on t, a loop on a sign that ends the loop's way).
Item signAlone(const datagen::SignSource& sign);

// Draws a code into an outline, or says why it could not.
using Builder = std::function<Result<EinWortType>(const QString& code)>;

// One code drawn by the outline builder: the outline, or what the engine
// reported (an unknown sign, an empty outline).
Result<EinWortType> drawCode(engine::OutlineBuilder& builder, const QString& code);

// The sheets: every sign alone, every sign after and before a fixed partner
// in each vowel class, the Kürzel, the seed words, and with a word list 300
// of its forms written by the rules. Read from the sign and dictionary
// sources below `sourceDir` (the repository's data folder).
Result<std::vector<Sheet>> specimenSheets(const QString& sourceDir, const QString& wordList = QString());

// One page of a sheet as an SVG document: the outlines on base and help
// lines, each labelled. Codes that fail are shown as such and listed in
// `failures`.
QString pageSvg(const Sheet& sheet, size_t first, size_t count, int page, int pages, const Builder& build,
                QStringList& failures);

// How many items go on one page.
inline constexpr size_t ItemsPerPage = 60;

} // namespace qw::specimen
