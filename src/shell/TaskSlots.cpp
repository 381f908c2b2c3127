/*
 * Runs the window's background work in eight slots and a separate transfer slot, each a TaskOwner.
 * setUp ties them to the port that shows failed tasks and to the common cancel flag. endAll stops
 * the transfer before it turns to the slots.
 */
#include "shell/TaskSlots.h"

namespace qw::shell {

void TaskSlots::setUp(UiPort& ui, std::atomic<bool>& cancelFlag) {
    for (size_t i = 0; i < m_startup.size(); ++i) {
        // The update check stops on its own slot's cancel only, not on the
        // user's cancel of other work.
        if (TaskSlot(i) != TaskSlot::UpdateCheck) m_startup[i].shareCancelFlag(cancelFlag);
        m_startup[i].reportTo(ui, QStringLiteral("startInSlot"));
    }
    m_transfer.shareCancelFlag(cancelFlag);
    m_transfer.reportTo(ui, QStringLiteral("TextUebertragen"));
}

void TaskSlots::shareCancelFlag(std::atomic<bool>& flag) {
    for (TaskOwner& s : m_startup) s.shareCancelFlag(flag);
    m_transfer.shareCancelFlag(flag);
}

void TaskSlots::start(TaskSlot s, std::function<void()> body, std::function<void()> finished) {
    slot(s).start(std::move(body), std::move(finished));
}

void TaskSlots::startTransfer(std::function<void()> body) { m_transfer.start(std::move(body)); }

bool TaskSlots::connectionTasksRunning() const {
    for (size_t i = 0; i < m_startup.size(); ++i)
        if (TaskSlot(i) != TaskSlot::UpdateCheck && !m_startup[i].isFinished()) return true;
    return transferRunning();
}

QString TaskSlots::endAll(const QDeadlineTimer& deadline) {
    // Measured anew before each wait, so all waits share one deadline: with 500 ms in total and
    // 200 used by the transfer, the first slot gets 300.
    auto left = [&] { return int(std::max<qint64>(0, deadline.remainingTime())); };
    m_transfer.cancel();
    if (!m_transfer.wait(left())) return QStringLiteral("die Übertragung");
    // All are cancelled before the first wait, so that they wind down side by side.
    for (TaskOwner& s : m_startup) s.cancel();
    for (size_t i = 0; i < m_startup.size(); ++i)
        if (!m_startup[i].wait(left())) return QStringLiteral("die Aufgabe %1 des Fensters").arg(i);
    return {};
}

} // namespace qw::shell
