#pragma once

#include "common/UiPort.h"

#include <QList>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace qw {

// A UI port without a window: it records every call in order and answers
// questions from scripted queues. Used by the tests and the developer CLI.
class ScriptedUi : public UiPort {
public:
    struct Event {
        QString kind;   // "information", "confirmOkCancel", "setProgressBar", ...
        QString text;   // message text or the call's arguments
        bool operator==(const Event&) const = default;
    };

    // Answers, taken in order. A question with no scripted answer gets the
    // default answer and is listed in unexpected() unless defaults are allowed.
    void answerOkCancel(bool ok);
    void answerYesNo(bool yes);
    void answerOpenFile(const QString& path);
    void answerSaveFile(const QString& path);
    void allowDefaultAnswers(bool allow);
    void setDefaultOkCancel(bool ok);
    void setDefaultYesNo(bool yes);

    // Called (outside the lock) after each recorded event, e.g. to set a
    // cancel flag when a dialog appears.
    void onEvent(std::function<void(const Event&)> hook);

    void setShuttingDown(bool down) { m_shuttingDown = down; }

    std::vector<Event> events() const;
    std::vector<Event> events(const QString& kind) const;
    QStringList kinds() const;
    // Dialog texts (information, warning, error, message and the questions) in order.
    QStringList dialogTexts() const;
    // Problems: unscripted questions, main-thread calls made while holding a
    // database lock.
    QStringList unexpected() const;
    void clear();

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
    bool isMainThread() const override { return true; }
    bool shuttingDown() const override { return m_shuttingDown; }

protected:
    void record(const QString& kind, const QString& text);

private:
    template <typename T>
    T takeAnswer(std::deque<T>& queue, const T& fallback, const QString& kind, const QString& text);
    void checkLocks(const QString& kind);

    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    QStringList m_unexpected;
    std::deque<bool> m_okCancel, m_yesNo;
    std::deque<QString> m_openFiles, m_saveFiles;
    bool m_allowDefaults = false;
    bool m_defaultOkCancel = false;
    bool m_defaultYesNo = false;
    std::function<void(const Event&)> m_hook;
    std::atomic<bool> m_shuttingDown{false};
};

} // namespace qw
