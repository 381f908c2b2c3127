#include "transfer/StandardStages.h"

namespace qw::transfer {

TransferStages standardStufen() { return TransferStages{}; }

} // namespace qw::transfer
