#pragma once

#include "common/UiPort.h"
#include "shell/PreviewView.h"
#include "shell/ShellCore.h"
#include "shell/TransferRunner.h"

#include <QString>

#include <functional>

namespace qw::shell {

// Everything the main window is built from. The program fills it with the
// real parts; tests put in a temporary program folder and stand-ins.
struct AppContext {
    // The folder of the program file, with a trailing separator.
    QString programFolder;
    // Message boxes, file dialogs and desktop calls; null for real dialogs.
    UiPort* dialogs = nullptr;
    // The embedded browsers; null for the web engine.
    PreviewViewFactory previewFactory;
    // The data store; null for the real one.
    StoreFactory storeFactory;
    // The transfer run; null for the real one.
    TransferRunnerFactory transferFactory;
    // The word-search page for a pending question of the transfer; null
    // shows the page as it is.
    std::function<void()> PanelWortSuchenZeigen;
    // How long the shutdown waits for running tasks; tasks still running
    // after that end with the process.
    int shutdownWaitMs = 5000;
    // The update descriptor's first address; empty for the build's. Only a
    // test serving on loopback allows plain http.
    QString updateStartUrl;
    bool updateHttpsOnly = true;
};

// The folder of the running program file, with a trailing separator.
AppContext defaultAppContext();

} // namespace qw::shell
