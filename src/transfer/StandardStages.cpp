#include "transfer/StandardStages.h"

#include "transfer/AbbreviationChoice.h"
#include "transfer/ChainsAndJoins.h"

namespace qw::transfer {

TransferStages standardStufen(store::DataStore& store) {
    TransferStages s;
    s.abkuerzungenWaehlen = [&store](RunContext& ctx) { return abkuerzungenWaehlen(ctx, store); };
    s.kettenUndVerbinden = [&store](RunContext& ctx) { return kettenUndVerbinden(ctx, store); };
    return s;
}

} // namespace qw::transfer
