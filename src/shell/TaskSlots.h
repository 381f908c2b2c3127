#pragma once

#include "common/TaskOwner.h"

#include <QDeadlineTimer>
#include <QString>

#include <array>
#include <atomic>
#include <functional>

namespace qw {
class UiPort;
}

namespace qw::shell {

// The window's task slots, by what runs in them. The numbers are the slots'
// places among StartupTasks.
enum class TaskSlot {
    StartupLoad = 0,
    DictionaryCache = 1,  // free: the store owns its cache loaders
    OutlineCache = 2,     // free, as the dictionary cache's
    WordList = 3,         // the word-list filter of the search field
    NoteList = 4,         // the note filter of the note panel
    Spare = 5,            // empty
    UpdateCheck = 6,
    LanguageList = 7,     // the language and country filters, one at a time
};

// StartupTasks, the eight slots above, and TransferTaskSlot, the slot of
// the transfer. A start replaces a slot's task by a new one; the cancel of
// every slot but the update check's raises the common cancel request.
class TaskSlots {
public:
    // Each slot shows a failed task under its handler's name; cancelFlag is
    // the common cancel request.
    void setUp(UiPort& ui, std::atomic<bool>& cancelFlag);
    // From now on the cancels raise flag (the store's request is gone).
    void shareCancelFlag(std::atomic<bool>& flag);

    // Starts body in the slot; finished runs on the main thread after it.
    void start(TaskSlot slot, std::function<void()> body, std::function<void()> finished = {});
    void startTransfer(std::function<void()> body);

    TaskOwner& slot(TaskSlot s) { return m_startup[size_t(s)]; }
    const TaskOwner& slot(TaskSlot s) const { return m_startup[size_t(s)]; }
    TaskOwner& transfer() { return m_transfer; }
    const TaskOwner& transfer() const { return m_transfer; }
    bool transferRunning() const { return !m_transfer.isFinished(); }
    // Whether a task that uses the database connection runs: any but the
    // update check.
    bool connectionTasksRunning() const;

    // Cancels the transfer and waits for it, then the other slots, all until
    // the deadline. What did not end in time, empty when everything did.
    QString endAll(const QDeadlineTimer& deadline);

private:
    std::array<TaskOwner, 8> m_startup;
    TaskOwner m_transfer;
};

} // namespace qw::shell
