#include "support/doubles/ScriptedUi.h"

#include "common/Numbers.h"

namespace qw {

void ScriptedUi::answerOkCancel(bool ok) { std::lock_guard l(m_mutex); m_okCancel.push_back(ok); }
void ScriptedUi::answerYesNo(bool yes) { std::lock_guard l(m_mutex); m_yesNo.push_back(yes); }
void ScriptedUi::answerOpenFile(const QString& path) { std::lock_guard l(m_mutex); m_openFiles.push_back(path); }
void ScriptedUi::answerSaveFile(const QString& path) { std::lock_guard l(m_mutex); m_saveFiles.push_back(path); }
void ScriptedUi::allowDefaultAnswers(bool allow) { std::lock_guard l(m_mutex); m_allowDefaults = allow; }
void ScriptedUi::setDefaultOkCancel(bool ok) { std::lock_guard l(m_mutex); m_defaultOkCancel = ok; }
void ScriptedUi::setDefaultYesNo(bool yes) { std::lock_guard l(m_mutex); m_defaultYesNo = yes; }
void ScriptedUi::onEvent(std::function<void(const Event&)> hook) { std::lock_guard l(m_mutex); m_hook = std::move(hook); }

std::vector<ScriptedUi::Event> ScriptedUi::events() const {
    std::lock_guard l(m_mutex);
    return m_events;
}

std::vector<ScriptedUi::Event> ScriptedUi::events(const QString& kind) const {
    std::lock_guard l(m_mutex);
    std::vector<Event> out;
    for (const auto& e : m_events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

QStringList ScriptedUi::kinds() const {
    std::lock_guard l(m_mutex);
    QStringList out;
    for (const auto& e : m_events) out << e.kind;
    return out;
}

QStringList ScriptedUi::dialogTexts() const {
    static const QStringList dialogKinds = {QStringLiteral("information"), QStringLiteral("warning"),
                                            QStringLiteral("error"), QStringLiteral("message"),
                                            QStringLiteral("confirmOkCancel"), QStringLiteral("askYesNo")};
    std::lock_guard l(m_mutex);
    QStringList out;
    for (const auto& e : m_events)
        if (dialogKinds.contains(e.kind)) out << e.text;
    return out;
}

QStringList ScriptedUi::unexpected() const {
    std::lock_guard l(m_mutex);
    return m_unexpected;
}

void ScriptedUi::clear() {
    std::lock_guard l(m_mutex);
    m_events.clear();
    m_unexpected.clear();
}

void ScriptedUi::record(const QString& kind, const QString& text) {
    std::function<void(const Event&)> hook;
    Event e{kind, text};
    {
        std::lock_guard l(m_mutex);
        m_events.push_back(e);
        hook = m_hook;
    }
    if (hook) hook(e);
}

void ScriptedUi::checkLocks(const QString& kind) {
    if (heldDatabaseLocks() > 0) {
        std::lock_guard l(m_mutex);
        m_unexpected << QStringLiteral("%1 while holding a database lock").arg(kind);
    }
}

template <typename T>
T ScriptedUi::takeAnswer(std::deque<T>& queue, const T& fallback, const QString& kind, const QString& text) {
    std::lock_guard l(m_mutex);
    if (!queue.empty()) {
        T v = queue.front();
        queue.pop_front();
        return v;
    }
    if (!m_allowDefaults) m_unexpected << QStringLiteral("unscripted %1: %2").arg(kind, text);
    return fallback;
}

void ScriptedUi::information(const QString& text) { checkLocks(QStringLiteral("information")); record(QStringLiteral("information"), text); }
void ScriptedUi::warning(const QString& text) { checkLocks(QStringLiteral("warning")); record(QStringLiteral("warning"), text); }
void ScriptedUi::error(const QString& text) { checkLocks(QStringLiteral("error")); record(QStringLiteral("error"), text); }
void ScriptedUi::message(const QString& text) { checkLocks(QStringLiteral("message")); record(QStringLiteral("message"), text); }

bool ScriptedUi::confirmOkCancel(const QString& text) {
    checkLocks(QStringLiteral("confirmOkCancel"));
    const bool v = takeAnswer(m_okCancel, m_defaultOkCancel, QStringLiteral("confirmOkCancel"), text);
    record(QStringLiteral("confirmOkCancel"), text);
    return v;
}

bool ScriptedUi::askYesNo(const QString& text) {
    checkLocks(QStringLiteral("askYesNo"));
    const bool v = takeAnswer(m_yesNo, m_defaultYesNo, QStringLiteral("askYesNo"), text);
    record(QStringLiteral("askYesNo"), text);
    return v;
}

QString ScriptedUi::openFile(const FileDialogRequest& request) {
    checkLocks(QStringLiteral("openFile"));
    const QString v = takeAnswer(m_openFiles, QString(), QStringLiteral("openFile"), request.title);
    record(QStringLiteral("openFile"), request.title + QStringLiteral(" | ") + request.filters.join(QStringLiteral(";;")));
    return v;
}

QString ScriptedUi::saveFile(const FileDialogRequest& request) {
    checkLocks(QStringLiteral("saveFile"));
    const QString v = takeAnswer(m_saveFiles, QString(), QStringLiteral("saveFile"), request.title);
    record(QStringLiteral("saveFile"), request.title + QStringLiteral(" | ") + request.filters.join(QStringLiteral(";;")));
    return v;
}

void ScriptedUi::setProgressBar(bool visible) {
    checkLocks(QStringLiteral("setProgressBar"));
    record(QStringLiteral("setProgressBar"), visible ? QStringLiteral("show") : QStringLiteral("hide"));
}
void ScriptedUi::setProgressRange(int maximum) { record(QStringLiteral("setProgressRange"), QString::number(maximum)); }
void ScriptedUi::setProgressValue(int value) { record(QStringLiteral("setProgressValue"), QString::number(value)); }

void ScriptedUi::setProgressPanel(bool visible) {
    checkLocks(QStringLiteral("setProgressPanel"));
    record(QStringLiteral("setProgressPanel"), visible ? QStringLiteral("show") : QStringLiteral("hide"));
}

void ScriptedUi::updateProgressPanel(const ProgressPanelState& s) {
    record(QStringLiteral("updateProgressPanel"),
           QStringLiteral("%1 | %2/%3 | %4/%5")
               .arg(s.label)
               .arg(s.partValue)
               .arg(s.partMax)
               .arg(num::shortest(s.totalValue), num::shortest(s.totalMax)));
}

void ScriptedUi::showPage(Page page) { record(QStringLiteral("showPage"), QString::number(int(page))); }
void ScriptedUi::openWithDesktop(const QString& fileOrUrl) { record(QStringLiteral("openWithDesktop"), fileOrUrl); }

void ScriptedUi::runOnMain(const std::function<void()>& fn) {
    checkLocks(QStringLiteral("runOnMain"));
    if (m_shuttingDown) return;
    fn();
}

} // namespace qw
