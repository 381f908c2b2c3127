#pragma once

#include "common/UiPort.h"

#include <QPointer>
#include <QWidget>

#include <atomic>

namespace qw::shell {

// The UI port on Qt Widgets. Calls from tasks are carried to the main
// thread and wait there; once shutdown has begun they return at once.
class QtUi : public UiPort {
public:
    explicit QtUi(QWidget* window = nullptr);

    void setWindow(QWidget* window) { m_window = window; }
    void beginShutdown() { m_shuttingDown = true; }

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

private:
    int box(int icon, const QString& text, int buttons, int defaultButton);
    QPointer<QWidget> m_window;
    std::atomic<bool> m_shuttingDown{false};
};

} // namespace qw::shell
