#pragma once

#include "transfer/TransferRun.h"

namespace qw::transfer {

// The run's steps after the splitting, as far as they are built; the run
// ends quietly before the first one that is missing.
TransferStages standardStufen();

} // namespace qw::transfer
