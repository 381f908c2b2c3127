#pragma once

#include "common/TaskOwner.h"

#include <QString>

#include <functional>

class QCoreApplication;
class QObject;

namespace qw::shell {

// Before the application object exists: as root the embedded browser
// cannot start sandboxed, so the sandbox is switched off and stderr says so.
// Returns true when it was switched off.
bool prepareDesktopProcess();

// An end the program does not choose (an uncaught exception, a crash
// signal) says so on stderr before the process goes.
void reportUnexpectedEnds();

// Qt's own German texts for its dialogs and standard buttons. Returns false
// when no catalogue was found.
bool installGermanTranslations(QCoreApplication& app);

// The application's look and language as the program entry sets them, once
// the application object exists: the Fusion style and the German texts.
void setUpApplication(QCoreApplication& app);

// Opens files and web addresses with the desktop's associated program.
// The opener's exit status tells whether a program took the target; it may
// run as long as the viewer does, so each is watched on a thread of the
// owner. Its end stops the watching (opener and viewer live on) and joins
// those threads.
class DesktopOpener {
public:
    DesktopOpener();
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // When opening fails (no opener, no viewer for the type), failed gets
    // the message to show, naming where the file is; it is called on the
    // calling thread's event loop, the object given as context still alive.
    void open(const QString& fileOrUrl, QObject* context, std::function<void(const QString& message)> failed);

private:
    int m_stopFd = -1;  // readable once the owner ends
    TaskOwner m_watchers;
};

// The message for a target the desktop could not open.
QString openFailedMessage(const QString& fileOrUrl);

} // namespace qw::shell
