#include "common/TeilText.h"

#include <QHash>

#include <mutex>
#include <unordered_set>

namespace qw {

namespace {

struct TextHash {
    size_t operator()(const QString& s) const noexcept { return ::qHash(s, size_t(0)); }
};

} // namespace

const QString* TeilText::aufnehmen(const QString& s) {
    if (s.isEmpty()) return nullptr;
    // The last entry of this thread: a part mostly takes the text of the one before.
    thread_local const QString* zuletzt = nullptr;
    if (zuletzt && (zuletzt->constData() == s.constData() || *zuletzt == s) && zuletzt->size() == s.size())
        return zuletzt;
    // Entries of an unordered set keep their address while it grows.
    static std::mutex sperre;
    static std::unordered_set<QString, TextHash> vorrat;
    std::lock_guard lock(sperre);
    zuletzt = &*vorrat.insert(s).first;
    return zuletzt;
}

const QString& TeilText::leer() {
    static const QString text;
    return text;
}

} // namespace qw
