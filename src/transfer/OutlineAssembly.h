#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qw {
class TextMeasurer;
class UiPort;
} // namespace qw

namespace qw::engine {
class MessageSink;
class OutlineBuilder;
} // namespace qw::engine

namespace qw::transfer {

struct OutlineCaches;
struct RunBuffer;
struct RunEnv;
struct RunPlan;

// Size of the plain words the transfer measures, in outline units.
constexpr double TextbreiteSchriftgroesse = 8.0;

// The plain text of an outline key as step 4 measures it: the key up to its
// first "_##", "_", "ÿ" and the no-break space as blanks, cleaned.
QString textbreitenText(const QString& key, const std::function<QString(const QString&)>& bereinigen);

// Step 4: the plain-word width of every entry of StenoListeSammlung (Arial,
// 8 points) and KerningVersatzX.
Status textbreitenFestlegen(OutlineCaches& kurven, const TextMeasurer& measurer,
                            const std::function<QString(const QString&)>& bereinigen, RunEnv& env);

// What step 5 builds with.
struct KurvenBau {
    engine::OutlineBuilder& builder;   // the engine on the character definitions
    engine::MessageSink& messages;     // PDF paths and split variants report here
    // The precomputed entry of a main-dictionary abbreviation row; empty
    // when the precomputed-outline cache is not loaded.
    std::function<std::optional<QString>(quint32 row)> vorberechnet;
    // A builder of the same settings that reports to the given port: with
    // it the keys are built on up to `threads` threads at once, each builder
    // on its own share, and the results merged, the builders' messages are
    // shown when all have ended (each text once, in the order of the text),
    // and the split halves of a line are left until the layout first tries
    // them; without it all is built on this thread at once with `builder`.
    std::function<std::unique_ptr<engine::OutlineBuilder>(UiPort* ui)> weitererBuilder;
    int threads = 1;
};

// Step 5: every abbreviation line of every used entry as a finished outline
// in WortKurvenCache (boundaries, PDF path, parallel-text widening,
// envelope, kerning profile), with its line-end split variants, the entries
// taken in the order of their first use in the text. Lines already built
// are kept. A build that fails ends the step after its entry with the
// cancel flag set; the messages are those of the entries up to it.
Status kurvenBauen(const RunPlan& plan, const RunBuffer& puffer, OutlineCaches& kurven, RunEnv& env, KurvenBau& bau);

// Builds half i (first or second) of an outline line whose splits step 5
// left for later, unless it is built; nothing for a line built in full.
void trennhaelfteBauen(OutlineCaches& s, const QString& layoutKey, int i, bool first);

// The width of first half i of an outline line; a half left for later is
// drawn for it and not kept (it is finished only when it is built).
// Nothing when that half does not exist.
std::optional<float> ersteHaelfteBreite(OutlineCaches& s, const QString& layoutKey, int i);

// The split variant of an outline line (of m) whose first half, put at x,
// ends at or before the right limit, the longest such that has both halves:
// they are then built. Of the halves left for later only those are drawn
// whose line can hold them by the widths step 5 saw before their last part,
// and a half drawn that does not fit is not kept. Nothing when none fits.
std::optional<int> trennvarianteWaehlen(OutlineCaches& s, const QString& layoutKey, int m, float x,
                                        float rechteGrenze);

// The threads step 5 builds on: one per processor the process may use.
int kurvenBauThreads();

// Widens an outline to the width of its plain text: the paths move right by
// half the difference, the set margins grow by it, KPT marks the widening.
// An outline at least as wide as its text keeps its width, and KPT says how
// far the text stays inside on each side.
void Paralleltext_Stenogramm_verbreitern(EinWortType& Wort, float NeueBreite, bool PfadeVerschieben,
                                         float Strichstaerke, engine::MessageSink& messages);

// Adds d to the x of every move command "m x,y" of a path; the colour
// letter of a stroke-group head stays.
QString moveCommandsShifted(const QString& path, float d);

// The fixed narrow outline of the blank word part.
void platzhalterGeometrie(EinWortType& Wort);

} // namespace qw::transfer
