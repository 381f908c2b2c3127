#pragma once

#include <QString>

#include <functional>

namespace qw::test {

// Runs body in a forked child that has a private mount namespace with a
// small tmpfs mounted at a fresh folder, filled up to the last block.
// Returns the child's exit code (0 = passed), or -1 with why when this
// machine cannot mount (not root, no namespaces).
struct FullDiskOutcome {
    int code = -1;
    QString skipped;
};
FullDiskOutcome runOnFullDisk(const std::function<int(const QString& folder)>& body,
                              const std::function<void(const QString& folder)>& beforeFill = {});

} // namespace qw::test
