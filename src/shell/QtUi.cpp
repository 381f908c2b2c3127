/*
 * Carries user-interface calls from task threads to the main thread, where dialogs are built and
 * the window's handlers run. Calls that show a page or dialog, or need an answer, go through
 * runOnMain and block their caller; bar values go through push and flush, which skip intermediate
 * values and do not wait. Once shutdown has begun, runOnMain starts no more calls, so a question
 * falls back to No or Cancel. A handler the window has not set is skipped.
 */
#include "shell/QtUi.h"

#include "shell/Desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace qw::shell {

QtUi::QtUi(QWidget* window) : m_window(window) {}

QtUi::~QtUi() { beginShutdown(); }

void QtUi::beginShutdown() {
    {
        // Setting the flag under the mutex keeps a waiter in runOnMain from missing the wake-up
        // between testing its condition and going to sleep.
        std::lock_guard lock(m_callMutex);
        m_shuttingDown = true;
    }
    m_callChanged.notify_all();
}

bool QtUi::isMainThread() const { return QThread::currentThread() == qApp->thread(); }

void QtUi::runOnMain(const std::function<void()>& fn) {
    // This holds for the main thread as well. The function is dropped unrun, so callers must give
    // their captured results a usable value beforehand, as box does with answer.
    if (m_shuttingDown) return;
    // On the main thread the call runs at once and waits for no one.
    if (isMainThread()) {
        fn();
        return;
    }
    // A main thread waiting for that same lock would not get to the queued call, and both threads
    // would stand still. The check acts only in builds with assertions enabled.
    Q_ASSERT_X(heldDatabaseLocks() == 0, "runOnMain", "waiting for the main thread while holding a database lock");
    // The caller waits until the call has run, or until shutdown begins
    // before it has started: a waiting task is then let go, so the main
    // thread can wait for the task without serving its calls.
    auto call = std::make_shared<MainCall>();
    // The queued lambda refers to the caller's fn, which is valid only while the caller waits. The
    // shared call record outlives the caller, so a late lambda finds abandoned set and leaves
    // before touching fn.
    QMetaObject::invokeMethod(
        &m_context,
        [this, call, &fn] {
            {
                std::lock_guard lock(m_callMutex);
                if (call->abandoned || m_shuttingDown) return;
                call->started = true;
            }
            // Runs without the mutex: fn may open a modal dialog whose event loop serves other
            // queued calls, and these and beginShutdown need the mutex.
            fn();
            {
                std::lock_guard lock(m_callMutex);
                call->done = true;
            }
            m_callChanged.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_callMutex);
    m_callChanged.wait(lock, [&] { return call->done || (m_shuttingDown && !call->started); });
    call->abandoned = !call->done;
}

// Shows the box on the main thread and returns the button pressed. With Yes and No the escape
// answer is No, with Ok and Cancel it is Cancel, with Ok alone it is the default Ok. So
// askYesNoDefaultYes takes Enter as yes but Esc as no.
int QtUi::box(int icon, const QString& text, int buttons, int defaultButton) {
    // Esc never means yes, nor does a question that a shutdown leaves unasked.
    const int escape = (buttons & QMessageBox::No) ? int(QMessageBox::No)
                       : (buttons & QMessageBox::Cancel) ? int(QMessageBox::Cancel)
                                                         : defaultButton;
    int answer = escape;
    runOnMain([&] {
        QMessageBox box(QMessageBox::Icon(icon), QStringLiteral("Quillwerk"), text, QMessageBox::NoButton, m_window);
        // Button texts set here, so they never depend on an installed translation.
        if (buttons & QMessageBox::Ok) box.addButton(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        if (buttons & QMessageBox::Cancel) box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        if (buttons & QMessageBox::Yes) box.addButton(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
        if (buttons & QMessageBox::No) box.addButton(QMessageBox::No)->setText(QStringLiteral("Nein"));
        // Both settings refer to buttons already in the box, so they must follow the addButton
        // calls.
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
        box.setEscapeButton(box.button(QMessageBox::StandardButton(escape)));
        answer = box.exec();
    });
    return answer;
}

void QtUi::information(const QString& text) {
    if (m_dialogs) return runOnMain([&] { m_dialogs->information(text); });
    box(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}
void QtUi::warning(const QString& text) {
    if (m_dialogs) return runOnMain([&] { m_dialogs->warning(text); });
    box(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}
void QtUi::error(const QString& text) {
    if (m_dialogs) return runOnMain([&] { m_dialogs->error(text); });
    box(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}
void QtUi::message(const QString& text) {
    if (m_dialogs) return runOnMain([&] { m_dialogs->message(text); });
    box(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtUi::confirmOkCancel(const QString& text) {
    if (m_dialogs) {
        bool ok = false;
        runOnMain([&] { ok = m_dialogs->confirmOkCancel(text); });
        return ok;
    }
    return box(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool QtUi::askYesNo(const QString& text) {
    if (m_dialogs) {
        bool yes = false;
        runOnMain([&] { yes = m_dialogs->askYesNo(text); });
        return yes;
    }
    return box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool QtUi::askYesNoDefaultYes(const QString& text) {
    if (m_dialogs) {
        bool yes = false;
        runOnMain([&] { yes = m_dialogs->askYesNoDefaultYes(text); });
        return yes;
    }
    return box(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

QString QtUi::fileDialog(const FileDialogRequest& r, bool save) {
    QString chosen;
    runOnMain([&] {
        if (m_dialogs) {
            chosen = save ? m_dialogs->saveFile(r) : m_dialogs->openFile(r);
            return;
        }
        QFileDialog dialog(m_window, r.title, r.directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setNameFilters(r.filters);
        if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    });
    return chosen;
}

QString QtUi::openFile(const FileDialogRequest& r) { return fileDialog(r, false); }
QString QtUi::saveFile(const FileDialogRequest& r) { return fileDialog(r, true); }

void QtUi::setProgressBar(bool visible) {
    runOnMain([&] {
        // With the clock invalid, flush delivers the next value at once, so a bar just shown does
        // not wait out an interval left from its last use. Done inside the lambda because the
        // clock belongs to the main thread.
        m_value.clock.invalidate();
        if (onProgressBar) onProgressBar(visible);
    });
}

void QtUi::setProgressRange(int maximum) {
    QMetaObject::invokeMethod(&m_context, [this, maximum] { if (onProgressRange) onProgressRange(maximum); },
                              Qt::QueuedConnection);
}

// Stores the newest value and queues at most one flush: while posted is true, further pushes only
// replace pending. Pushing 10, 11 and 12 before the flush runs delivers just 12.
template <class T, class Deliver>
void QtUi::push(Throttled<T>& t, const T& value, Deliver deliver) {
    {
        std::lock_guard lock(m_pendingMutex);
        t.pending = value;
        if (t.posted) return;
        t.posted = true;
    }
    QMetaObject::invokeMethod(&m_context, [this, &t, deliver] { flush(t, deliver); }, Qt::QueuedConnection);
}

// If the last delivery is too recent, a timer calls flush again after the rest of the interval: 50
// ms after a delivery it waits 150 ms. posted stays true meanwhile, so newer values join the same
// delivery.
template <class T, class Deliver>
void QtUi::flush(Throttled<T>& t, Deliver deliver) {
    if (t.clock.isValid() && t.clock.elapsed() < RefreshIntervalMs) {
        QTimer::singleShot(int(RefreshIntervalMs - t.clock.elapsed()), &m_context, [this, &t, deliver] { flush(t, deliver); });
        return;
    }
    T value;
    {
        // posted is cleared in the same lock that reads pending, so a push right after it queues a
        // new flush and its value is not lost.
        std::lock_guard lock(m_pendingMutex);
        value = t.pending;
        t.posted = false;
    }
    t.clock.start();
    deliver(value);
}

// Value pushes do not wait for the main thread; the newest one wins.
void QtUi::setProgressValue(int value) {
    push(m_value, value, [this](int v) { if (onProgressValue) onProgressValue(v); });
}

void QtUi::setProgressPanel(bool visible) {
    runOnMain([&] {
        m_panel.clock.invalidate();
        if (onProgressPanel) onProgressPanel(visible);
    });
}

void QtUi::updateProgressPanel(const ProgressPanelState& state) {
    push(m_panel, state, [this](const ProgressPanelState& s) { if (onProgressPanelState) onProgressPanelState(s); });
}

void QtUi::showPage(Page page) {
    runOnMain([&] { if (onShowPage) onShowPage(page); });
}

void QtUi::openWithDesktop(const QString& fileOrUrl) {
    runOnMain([&] {
        if (m_dialogs) return m_dialogs->openWithDesktop(fileOrUrl);
        // A target no program takes would seem to do nothing: say where it is.
        m_desktop.open(fileOrUrl, &m_context, [this](const QString& message) { information(message); });
    });
}

} // namespace qw::shell
