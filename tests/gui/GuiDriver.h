#pragma once

// Drives the real main window on a virtual X display with real window-system
// input: pointer and keys go through the X server (xdotool), so they reach
// the program the way a user's do.

#include "shell/access/DictionariesPageAccess.h"
#include "shell/access/ImprintPageAccess.h"
#include "shell/access/MainMenuPageAccess.h"
#include "shell/access/NotePanelAccess.h"
#include "shell/access/ProgressOverlayAccess.h"
#include "shell/access/SettingsPageAccess.h"
#include "shell/access/TransferPageAccess.h"
#include "shell/access/WindowAccess.h"
#include "shell/access/WordSearchPageAccess.h"
#include "support/doubles/ScriptedUi.h"
#include "shell/MainWindow.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QImage>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace qw::gui {

using test::waitUntil;

// The folder the scenarios keep their screenshots in (--out FOLDER).
QString screenshotFolder();
void setScreenshotFolder(const QString& folder);
// The path of a screenshot named name in that folder.
QString shot(const QString& name);

// A scratch program folder holding copies of the built database files.
class ProgramFolder {
public:
    explicit ProgramFolder(test::MainDictionary main = test::MainDictionary::Full);
    ~ProgramFolder();
    QString path() const; // with a trailing separator
    bool valid() const;
private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Sends real input to the X display the program runs on.
class XInput {
public:
    // Gives the window the X input focus (there is no window manager).
    bool focus(QWidget* window);
    // Moves the pointer to a point of a widget (its centre by default) and clicks.
    bool click(QWidget* widget, QPoint at = QPoint(-1, -1), int button = 1);
    bool doubleClick(QWidget* widget, QPoint at = QPoint(-1, -1));
    // Key names as xdotool knows them: "Escape", "Return", "ctrl+v", "alt+Down".
    bool key(const QString& keys);
    // Types text; keep to the keys of the US layout the virtual display has
    // (paste or set a field for umlauts).
    bool type(const QString& text);
    // The last failure of xdotool, empty when none.
    QString lastError() const { return m_error; }
private:
    bool run(const QStringList& args);
    QString m_error;
};

// The centre of a widget in its window's coordinates.
QPoint centreIn(QWidget* w);

// The built program, started from a scratch copy of its program folder and
// driven from outside through the X server.
class BuiltProgram {
public:
    BuiltProgram() = default;
    ~BuiltProgram();
    // Copies the program, its database files and the bundled manual and
    // starts it; env replaces the environment when given, files (name to
    // content) are written into the program folder first. Empty on success,
    // else what failed.
    QString start(const QProcessEnvironment* env = nullptr, const QMap<QString, QByteArray>& files = {});
    // start, then waitReady.
    QString startReady(QRgb header, const QMap<QString, QByteArray>& files = {});
    // Waits until the window's header shows the colour header at its top
    // centre: the start-up load's dimming layer has gone. Empty once it
    // does, else what failed.
    QString waitReady(QRgb header);
    // Opens a page through the side menu: the menu button, then its row;
    // true once the window's picture has changed from what it showed.
    bool openFromMenu(QPoint menuButton, QPoint row);
    // The folder it runs in, when not its own (set before start).
    void setWorkingDirectory(const QString& dir) { m_workingDirectory = dir; }
    // The scratch program folder, with a trailing separator.
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    bool running() const { return m_process.state() == QProcess::Running; }
    // Looks up its visible main window (the window may be made anew, so
    // look before each click); false when none showed within ms.
    bool findWindow(int ms);
    // Clicks at a point of the window found last.
    bool clickAt(QPoint at);
    // Moves the pointer to a point of the window found last.
    bool moveTo(QPoint at);
    // Turns the wheel over a point of that window: steps > 0 down, < 0 up.
    bool wheelAt(QPoint at, int steps);
    // Its visible windows whose title matches the pattern (a dialog, say).
    QStringList windows(const QString& namePattern) const;
    // The pixels of one of its windows, and keys typed into it.
    QImage grabWindow(const QString& id) const;
    // Those pixels once two looks in a row agree.
    QImage grabWindowSettled(const QString& id, int ms = 3000) const;
    bool keyTo(const QString& id, const QString& keys);
    // The X server's pixels of the window found last.
    QImage grab() const;
    // Waits until the pixel at spot has the grey value of the window without
    // its dimming layer (a task dims the window and takes its clicks).
    bool waitUndimmed(QPoint spot, int gray, int ms);
    // Waits until that pixel is off the grey value: the layer is up.
    bool waitDimmed(QPoint spot, int gray, int ms);
    // Waits until the window's picture differs from before, and then until it
    // stands still; the picture then.
    QImage waitChanged(const QImage& before, int ms);
    // Waits until two pictures of the window in a row are the same.
    QImage waitSettled(int ms = 3000);
    // Ends it: terminate, then kill when it does not end.
    void stop();
    qint64 pid() const { return m_process.processId(); }
    QProcess& process() { return m_process; }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_window;
    QString m_workingDirectory;
};

// The X server's pixels of a top-level window once its paint has reached
// the server, saved as PNG.
bool screenshot(QWidget* window, const QString& path);

// The first widget below root of type T whose text (button text, label text)
// or object name equals name.
template <typename T>
T* findWidget(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>()) {
        if (w->objectName() == name) return w;
        if constexpr (requires { w->text(); }) {
            if (w->text() == name) return w;
        }
    }
    return nullptr;
}

// A started main window on a scratch folder whose message boxes are the
// recording stand-in (answered with their safe defaults), once the end of
// the start-up load has been handled.
struct Session {
    explicit Session(const QString& programFolder);
    ~Session();
    ScriptedUi dialogs;
    std::unique_ptr<shell::MainWindow> window;
    bool started = false;
};

} // namespace qw::gui
