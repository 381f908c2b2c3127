/*
 * Drives Qt windows from outside, by sending pointer and key input through xdotool child processes
 * and judging the result by the pixels the X server holds. One driver works on widgets of this
 * same process in global coordinates, the other on a separately started program whose window it
 * knows only by an X window id. That id is looked up by process and title, shared by the calls
 * that click and grab, and must be looked up again when the window is replaced. Nearly every wait
 * polls pictures or process states while events keep running. Scratch folders keep the runs apart
 * from the build's own files.
 */
#include "GuiDriver.h"

#include "support/TestPaths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace qw::gui {

namespace {

// The function-local static is the one copy of the folder; the reference lets setScreenshotFolder
// replace it, and shot reads it anew on each call.
QString& folderOfShots() {
    static QString folder = QStringLiteral("gui-screens");
    return folder;
}

// The picture grab gives once it stands still, or the last one taken.
QImage settled(const std::function<QImage()>& grab, int ms) {
    // A null result from the wait leads to one more grab, so callers get the latest look. That
    // look can be null too, which is why screenshot still checks before saving.
    const QImage now = test::waitSettled(grab, ms);
    return now.isNull() ? grab() : now;
}

} // namespace

QString screenshotFolder() { return folderOfShots(); }

void setScreenshotFolder(const QString& folder) {
    folderOfShots() = folder;
    QDir().mkpath(folder);
}

QString shot(const QString& name) { return folderOfShots() + QLatin1Char('/') + name; }

struct ProgramFolder::Impl {
    QTemporaryDir dir;
    bool ok = false;
};

ProgramFolder::ProgramFolder(test::MainDictionary main) : m_impl(std::make_unique<Impl>()) {
    // The copy is attempted only when the temporary folder exists, so valid() covers both steps
    // with one flag.
    m_impl->ok = m_impl->dir.isValid() && test::copyBundledDatabases(path(), main).ok();
}

// Defaulted here because unique_ptr needs the complete Impl to delete it. Deleting it also removes
// the temporary folder and the copies in it.
ProgramFolder::~ProgramFolder() = default;

QString ProgramFolder::path() const { return m_impl->dir.path() + QLatin1Char('/'); }

bool ProgramFolder::valid() const { return m_impl->ok; }

QPoint centreIn(QWidget* w) {
    // Where its layouts have put it by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The result is relative to the top-level window, the same frame clickAt uses. A widget 80 by
    // 20 placed at (100, 40) has its rect centre at (39, 9) and gives (139, 49).
    return w->mapTo(w->window(), w->rect().center());
}

namespace {

// Runs xdotool while serving events and gives its output; with ok, says
// whether it succeeded and reports a failure.
QString xdotoolOutput(const QStringList& args, int ms, bool* ok = nullptr) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, ms);
    if (p.state() != QProcess::NotRunning) p.kill(), p.waitForFinished();
    const bool fine = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Failure is printed only for callers that pass ok. The window searches pass none, since
    // xdotool also exits non-zero when a search matches nothing, which is normal while polling.
    if (ok && !fine)
        std::fprintf(stderr, "xdotool: status %d code %d %s\n", int(p.exitStatus()), p.exitCode(),
                     p.readAllStandardError().constData());
    if (ok) *ok = fine;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

BuiltProgram::~BuiltProgram() {
    // The process has to end before the members go: m_dir is declared first and so destroyed last,
    // which removes the folder only after the program has left it.
    if (m_process.state() != QProcess::NotRunning) stop();
}

QString BuiltProgram::start(const QProcessEnvironment* env, const QMap<QString, QByteArray>& files) {
    if (!m_dir.isValid()) return QStringLiteral("no scratch folder");
    // The program from the build's program folder, the database files as the
    // build made them: never what the user's own runs left there.
    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString seed = test::seedDir() + QLatin1Char('/');
    const QString to = m_dir.path() + QLatin1Char('/');
    // QFile::copy refuses to overwrite, so a second start on the same object fails at the first
    // name; use a new BuiltProgram for each run.
    for (const char* name : {"Quillwerk", "Stenografie_Daten.db3", "Stenografie_WB.db3", "Stenografie_WB_Custom.db3"})
        if (!QFile::copy((qstrcmp(name, "Quillwerk") == 0 ? bin : seed) + QLatin1String(name), to + QLatin1String(name)))
            return QStringLiteral("copy ") + QLatin1String(name);
    QFile::setPermissions(to + QStringLiteral("Quillwerk"), QFile::ReadOwner | QFile::ExeOwner);
    // The bundled manual, where it was built: its start file, its version mark and its pages.
    if (QFileInfo::exists(bin + QStringLiteral("handbuch.htm"))) {
        // The names are kept relative to the program folder, so the same string serves as source
        // below bin and as target below the scratch folder.
        QStringList manual = QDir(bin).entryList({QStringLiteral("handbuch.htm"), QStringLiteral("__Stand__*")}, QDir::Files);
        const QDir pages(bin + QStringLiteral("handbuch"));
        QDirIterator it(pages.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) manual << QStringLiteral("handbuch/") + pages.relativeFilePath(it.next());
        // QFile::copy creates no folders, so the parent of each page is made first.
        for (const QString& f : manual)
            if (!QDir().mkpath(QFileInfo(to + f).absolutePath()) || !QFile::copy(bin + f, to + f))
                return QStringLiteral("copy ") + f;
    }
    // Written after the copies and opened with truncation, so an entry named like a copied
    // database replaces its content. No folders are created here: a key with a subfolder works
    // only if that folder already exists.
    for (auto f = files.constBegin(); f != files.constEnd(); ++f) {
        QFile out(to + f.key());
        if (!out.open(QIODevice::WriteOnly) || out.write(f.value()) != f.value().size()) return QStringLiteral("write ") + f.key();
    }
    if (env) m_process.setProcessEnvironment(*env);
    m_process.setWorkingDirectory(m_workingDirectory.isEmpty() ? m_dir.path() : m_workingDirectory);
    m_process.start(to + QStringLiteral("Quillwerk"), {});
    // This tells only that the process was launched. Its window may come much later, so callers go
    // on with waitReady or findWindow.
    if (!m_process.waitForStarted(10000)) return QStringLiteral("not started");
    return {};
}

QString BuiltProgram::startReady(QRgb header, const QMap<QString, QByteArray>& files) {
    if (const QString failed = start(nullptr, files); !failed.isEmpty()) return failed;
    return waitReady(header);
}

QString BuiltProgram::waitReady(QRgb header) {
    // findWindow also gives up early when the program has ended, and the text then carries what it
    // wrote to its error output.
    if (!findWindow(30000)) return QStringLiteral("no window: ") + errors();
    const bool ready = waitUntil([&] {
        findWindow(2000);
        const QImage shot = grab();
        // Both sides get full alpha, so only red, green and blue count: a header of 0x00336699
        // matches a pixel of 0xFF336699.
        return !shot.isNull() && (shot.pixel(shot.width() / 2, 2) | 0xFF000000u) == (header | 0xFF000000u);
    }, 30000);
    return ready ? QString() : QStringLiteral("the header never showed %1").arg(header, 8, 16);
}

// Each step is proved by a picture differing from the one before it. waitChanged hands back its
// own argument on a timeout, so an equal picture means the menu or the page did not appear. The
// page is left to settle first, or leftover painting would pass for the opening menu.
bool BuiltProgram::openFromMenu(QPoint menuButton, QPoint row) {
    findWindow(5000);
    const QImage page = waitSettled();
    if (!clickAt(menuButton)) return false;
    const QImage menu = waitChanged(page, 5000);
    if (menu == page || !clickAt(row)) return false;
    // A page with a browser view may make the window anew.
    return waitChanged(menu, 10000) != menu && findWindow(5000);
}

// The counterpart of waitUndimmed, with a tolerance of 8 grey levels. For gray 200, a pixel of 191
// counts as dimmed, while 192 to 208 counts as undimmed. A null picture or a spot outside it
// satisfies neither, so both keep waiting.
bool BuiltProgram::waitDimmed(QPoint spot, int gray, int ms) {
    return waitUntil([&] {
        const QImage shot = grab();
        return shot.valid(spot) && std::abs(qGray(shot.pixel(spot)) - gray) > 8;
    }, ms);
}

QImage BuiltProgram::waitChanged(const QImage& before, int ms) {
    QImage now;
    waitUntil([&] {
        now = grab();
        if (now.isNull()) findWindow(2000);  // made anew
        return !now.isNull() && now != before;
    }, ms);
    // The first differing picture may be caught halfway through painting, so the settled one is
    // returned. If the window settles back to its old look, the result equals before again.
    return now.isNull() || now == before ? before : waitSettled();
}

QImage BuiltProgram::waitSettled(int ms) {
    return settled([&] {
        const QImage now = grab();
        if (now.isNull()) findWindow(2000);
        return now;
    }, ms);
}

// The old id is dropped first, so a failed search leaves none behind. When several windows match,
// the first line of xdotool's output is taken. The wait also ends as soon as the program is no
// longer running.
bool BuiltProgram::findWindow(int ms) {
    m_window.clear();
    waitUntil([&] {
        m_window = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                  QString::number(pid()), QStringLiteral("--name"), QStringLiteral("^Quillwerk$")},
                                 15000)
                       .section(QLatin1Char('\n'), 0, 0);
        return !m_window.isEmpty() || !running();
    }, ms);
    return !m_window.isEmpty();
}

bool BuiltProgram::clickAt(QPoint at) {
    bool ok = false;
    xdotoolOutput({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
                   QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")},
                  10000, &ok);
    return ok;
}

bool BuiltProgram::moveTo(QPoint at) {
    bool ok = false;
    xdotoolOutput({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(at.x()),
                   QString::number(at.y())},
                  10000, &ok);
    return ok;
}

// X reports the wheel as button presses, 4 for up and 5 for down, at the pointer's position, hence
// the move first. Steps of 3 become three clicks of button 5, and -2 two clicks of button 4.
bool BuiltProgram::wheelAt(QPoint at, int steps) {
    if (!moveTo(at)) return false;
    bool ok = false;
    xdotoolOutput({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(steps)),
                   QStringLiteral("--delay"), QStringLiteral("80"), steps > 0 ? QStringLiteral("5") : QStringLiteral("4")},
                  10000, &ok);
    return ok;
}

QStringList BuiltProgram::windows(const QString& namePattern) const {
    const QString found = xdotoolOutput({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(m_process.processId()), QStringLiteral("--name"), namePattern},
                                        15000);
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The unshown widget serves only to reach a QScreen, whose grabWindow accepts the id of another
// process's window. The id is the decimal text that windows returns.
QImage BuiltProgram::grabWindow(const QString& id) const {
    QWidget probe;
    return probe.screen()->grabWindow(WId(id.toULongLong())).toImage();
}

QImage BuiltProgram::grabWindowSettled(const QString& id, int ms) const {
    return settled([&] { return grabWindow(id); }, ms);
}

bool BuiltProgram::keyTo(const QString& id, const QString& keys) {
    // Without a window manager a click into the window gives it the keyboard.
    bool ok = false;
    xdotoolOutput({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QStringLiteral("4"), QStringLiteral("4"),
                   QStringLiteral("click"), QStringLiteral("1")},
                  10000, &ok);
    if (!ok) return false;
    QGuiApplication::sync();
    // The keys are sent without a window id, so they go to whichever window has the keyboard; that
    // is why a failed click above ends the call.
    xdotoolOutput({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys}, 10000, &ok);
    return ok;
}

QImage BuiltProgram::grab() const {
    QWidget probe;
    return probe.screen()->grabWindow(WId(m_window.toULongLong())).toImage();
}

bool BuiltProgram::waitUndimmed(QPoint spot, int gray, int ms) {
    return waitUntil([&] {
        const QImage shot = grab();
        return shot.valid(spot) && std::abs(qGray(shot.pixel(spot)) - gray) <= 8;
    }, ms);
}

// Terminate asks the program to close and gives it 10 seconds. The wait after kill makes sure the
// process is gone on return.
void BuiltProgram::stop() {
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) m_process.kill(), m_process.waitForFinished();
}

// All input of this class passes through here. m_error is set on failure and not cleared by a
// later success, so lastError is meaningful right after a call that returned false.
bool XInput::run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // The program keeps handling events while xdotool works.
    if (!waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
        p.kill();
        p.waitForFinished();
        m_error = QStringLiteral("xdotool %1: timed out").arg(args.join(QLatin1Char(' ')));
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("xdotool %1: %2").arg(args.join(QLatin1Char(' ')),
                                                       QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    // The program reads what the X server delivered.
    QGuiApplication::sync();
    return true;
}

bool XInput::focus(QWidget* window) {
    window->raise();
    QGuiApplication::sync();
    return run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->window()->winId())});
}

static QPoint globalPoint(QWidget* widget, QPoint at) {
    // Where its layouts have put it by now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // One negative coordinate is enough to choose the centre, so the default (-1, -1) does, while
    // (0, 0) is a real point, the top left corner.
    if (at.x() < 0 || at.y() < 0) at = widget->rect().center();
    return widget->mapToGlobal(at);
}

bool XInput::click(QWidget* widget, QPoint at, int button) {
    const QPoint g = globalPoint(widget, at);
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QString::number(button)});
}

bool XInput::doubleClick(QWidget* widget, QPoint at) {
    const QPoint g = globalPoint(widget, at);
    // Both clicks go in one xdotool call, 80 ms apart, so the time to start a second process
    // cannot stretch them beyond the double-click interval.
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                QStringLiteral("80"), QStringLiteral("1")});
}

bool XInput::key(const QString& keys) {
    return run({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), keys});
}

bool XInput::type(const QString& text) {
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool screenshot(QWidget* window, const QString& path) {
    QWidget* top = window->window();
    // Paints at once instead of queueing an update, and the sync then passes the drawing to the X
    // server, from which the picture is read back.
    top->repaint();
    QGuiApplication::sync();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage picture = settled([&] { return top->screen()->grabWindow(top->winId()).toImage(); }, 3000);
    return !picture.isNull() && picture.save(path);
}

Session::Session(const QString& programFolder) {
    dialogs.allowDefaultAnswers(true);
    shell::AppContext ctx;
    ctx.programFolder = programFolder;
    // The window gets a plain pointer, so dialogs must outlive it; the member order in Session and
    // the reset in the destructor both see to that.
    ctx.dialogs = &dialogs;
    window = std::make_unique<shell::MainWindow>(ctx);
    // ManualLinks measures click points in a window of this size and uses them on the built
    // program, so a change here shifts those points.
    window->resize(1060, 628);
    window->show();
    // The end of the load has been handled once the transfer page offers
    // its handling of words without outline.
    auto* handling = window->findChild<QComboBox*>(QStringLiteral("PopupBoxWoerterOhneKuerzel_MTUE"));
    // A missing combo box leaves started false without waiting. isEnabledTo looks at the box's own
    // state up to its parent, so a disabled ancestor further up does not hold the wait back.
    started = handling && waitUntil([&] {
        return window->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && handling->isEnabledTo(handling->parentWidget());
    }, 30000);
}

Session::~Session() {
    window.reset();
    // What the window left behind goes with it.
    QCoreApplication::processEvents();
    // processEvents does not reliably carry out deleteLater requests outside a running event loop,
    // so they are delivered explicitly, while dialogs still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qw::gui
