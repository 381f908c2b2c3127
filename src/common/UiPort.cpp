#include "common/UiPort.h"

namespace qw {

UiPort::~UiPort() = default;

QString methodErrorText(const QString& method, const QString& message) {
    return method + QStringLiteral(":\n") + message;
}

void showMethodError(UiPort& ui, const QString& method, const QString& message) {
    ui.error(methodErrorText(method, message));
}

namespace {
thread_local int t_heldLocks = 0;
}

int heldDatabaseLocks() { return t_heldLocks; }
void noteDatabaseLock(int delta) { t_heldLocks += delta; }

} // namespace qw
