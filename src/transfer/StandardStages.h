#pragma once

#include "transfer/TransferRun.h"

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

// The run's steps after the splitting, as far as they are built, on the
// store's dictionaries and lists; the run ends quietly before the first one
// that is missing. The session's cancel flag must be the store's.
TransferStages standardStufen(store::DataStore& store);

} // namespace qw::transfer
