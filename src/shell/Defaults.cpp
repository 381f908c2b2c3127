#include "common/ProgramFolder.h"
#include "shell/AppContext.h"

namespace qw::shell {

StoreAccess::~StoreAccess() = default;
TransferRunner::~TransferRunner() = default;


AppContext defaultAppContext() {
    AppContext ctx;
    ctx.programFolder = programFolder();
    return ctx;
}

} // namespace qw::shell
