#pragma once

#include "common/UiPort.h"
#include "shell/Desktop.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qw::shell {

// The UI port on Qt Widgets. Calls from tasks are carried to the main
// thread and wait there; once shutdown has begun they return at once.
// Bar values are coalesced: the overlays are refreshed at most every 0.2 s.
class QtUi : public UiPort {
public:
    explicit QtUi(QWidget* window = nullptr);
    ~QtUi() override;

    // From now on calls from tasks return at once, also those waiting already.
    void beginShutdown();
    // Message boxes, file dialogs and desktop calls go to this port instead
    // of real dialogs (tests); still called on the main thread.
    void setDialogs(UiPort* dialogs) { m_dialogs = dialogs; }

    // The shell's own handlers for what the port asks of the window.
    std::function<void(bool)> onProgressBar;
    std::function<void(int)> onProgressRange;
    std::function<void(int)> onProgressValue;
    std::function<void(bool)> onProgressPanel;
    std::function<void(const ProgressPanelState&)> onProgressPanelState;
    std::function<void(Page)> onShowPage;

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    void message(const QString& text) override;
    bool confirmOkCancel(const QString& text) override;
    bool askYesNo(const QString& text) override;
    bool askYesNoDefaultYes(const QString& text) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    void setProgressBar(bool visible) override;
    void setProgressRange(int maximum) override;
    void setProgressValue(int value) override;
    void setProgressPanel(bool visible) override;
    void updateProgressPanel(const ProgressPanelState& state) override;
    void showPage(Page page) override;
    void openWithDesktop(const QString& fileOrUrl) override;
    void runOnMain(const std::function<void()>& fn) override;
    bool isMainThread() const override;
    bool shuttingDown() const override { return m_shuttingDown; }

    // The least time between two refreshes of a bar, in milliseconds.
    static constexpr int RefreshIntervalMs = 200;

private:
    int box(int icon, const QString& text, int buttons, int defaultButton);
    QString fileDialog(const FileDialogRequest& r, bool save);
    // The newest value pushed from any thread, delivered on the main thread
    // at most once per refresh interval.
    template <class T>
    struct Throttled {
        T pending{};
        bool posted = false;
        QElapsedTimer clock;   // main thread only
    };
    template <class T, class Deliver>
    void push(Throttled<T>& t, const T& value, Deliver deliver);
    template <class T, class Deliver>
    void flush(Throttled<T>& t, Deliver deliver);

    QObject m_context;   // receiver of the queued calls; they die with the port
    DesktopOpener m_desktop;  // after the context, so it ends before it
    QPointer<QWidget> m_window;
    UiPort* m_dialogs = nullptr;
    std::atomic<bool> m_shuttingDown{false};

    // The state of one call from a task; guarded by m_callMutex.
    struct MainCall {
        bool started = false;
        bool done = false;
        bool abandoned = false;  // the caller was let go: the call must not run
    };
    std::mutex m_callMutex;
    std::condition_variable m_callChanged;

    std::mutex m_pendingMutex;
    Throttled<int> m_value;
    Throttled<ProgressPanelState> m_panel;
};

} // namespace qw::shell
