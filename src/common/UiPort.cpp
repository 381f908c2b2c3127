/*
 * Builds and shows error messages, holding back repeats of the database lock message, and counts
 * database locks per thread.
 */
#include "common/UiPort.h"

#include <QElapsedTimer>

#include <mutex>

namespace qw {

UiPort::~UiPort() = default;

QString methodErrorText(const QString& method, const QString& message) {
    return method + QStringLiteral(":\n") + message;
}

void showMethodError(UiPort& ui, const QString& method, const QString& message) {
    if (message == DatabaseLockedMessage) {
        static std::mutex m;
        static QElapsedTimer sinceLast;
        {
            std::lock_guard lock(m);
            if (sinceLast.isValid() && sinceLast.elapsed() < 3000) return;
        }
        ui.error(message);
        std::lock_guard lock(m);
        // Restarted only after error() returns, so time spent in that call does not count towards
        // the 3000 ms. The mutex is free during the call.
        sinceLast.start();
        return;
    }
    ui.error(methodErrorText(method, message));
}

namespace {
thread_local int t_heldLocks = 0;
}

int heldDatabaseLocks() { return t_heldLocks; }
void noteDatabaseLock(int delta) { t_heldLocks += delta; }

} // namespace qw
