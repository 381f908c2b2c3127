#pragma once

#include "transfer/TransferRun.h"

namespace qw::store {
class DataStore;
}

namespace qw::transfer {

// The bodies of the run's steps after the splitting and of its writers, on
// the store's dictionaries and lists. The session's cancel flag must be the
// store's.
TransferStages standardStufen(store::DataStore& store);

} // namespace qw::transfer
