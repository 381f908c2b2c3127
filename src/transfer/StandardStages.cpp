#include "transfer/StandardStages.h"

#include "store/DataStore.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/ChainsAndJoins.h"

namespace qw::transfer {

namespace {

// The store's lookups set the store's flag when the databases cannot be
// opened; the run must see it.
void checkOneCancelFlag(const RunContext& ctx, const store::DataStore& store) {
    Q_ASSERT_X(&ctx.session.AbortRequested == &store.AbortRequested, "standardStufen",
               "the session's cancel flag must be the store's");
    Q_UNUSED(ctx);
    Q_UNUSED(store);
}

} // namespace

TransferStages standardStufen(store::DataStore& store) {
    TransferStages s;
    s.abkuerzungenWaehlen = [&store](RunContext& ctx) {
        checkOneCancelFlag(ctx, store);
        return abkuerzungenWaehlen(ctx, store);
    };
    s.kettenUndVerbinden = [&store](RunContext& ctx) { return kettenUndVerbinden(ctx, store); };
    return s;
}

} // namespace qw::transfer
