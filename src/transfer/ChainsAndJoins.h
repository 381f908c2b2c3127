#pragma once

#include "common/Result.h"

#include <QString>

namespace qw::transfer {

struct OutlineCaches;
struct RunBuffer;
struct RunEnv;
struct RunPlan;
class RunLookups;

// The text of a chain of parts: the texts joined with "_"; in chains of four
// or more parts "__" becomes "_", in chains of two or three a no-break space
// becomes "ÿ", and in all "_." becomes ".".
QString kettenText(const QStringList& teile);

// Step 3, per paragraph: first the word chains (runs of up to
// EinstWortVerbindungen parts that form a combination headword become their
// first part), then the parts of each token joined into one outline with
// their joint marks, trailing empty parts dropped and the use counts raised.
Status kettenUndVerbinden(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunLookups& lookups,
                          RunEnv& env);

} // namespace qw::transfer
