#include "common/ProgramFolder.h"
#include "shell/AppContext.h"

namespace qw::shell {

StoreAccess::~StoreAccess() = default;
TransferRunner::~TransferRunner() = default;

StoreFactory defaultStoreFactory() { return {}; }
TransferRunnerFactory defaultTransferFactory() { return {}; }

AppContext defaultAppContext() {
    AppContext ctx;
    ctx.programFolder = programFolder();
    return ctx;
}

} // namespace qw::shell
