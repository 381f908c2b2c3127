#include "common/TeilText.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace qw {

namespace {

struct TextHash {
    size_t operator()(const QString& s) const noexcept { return ::qHash(s, size_t(0)); }
};

// The entries in blocks that never move: entry n is block n >> BlockBits,
// place n & BlockMask. A block's address is published before any number in
// it is handed out.
constexpr std::uint32_t BlockBits = 12;
constexpr std::uint32_t BlockSize = 1u << BlockBits;
constexpr std::uint32_t BlockMask = BlockSize - 1;
constexpr std::uint32_t MaxBlocks = 1u << 12;  // 16.7 million distinct texts

struct Vorrat {
    std::mutex sperre;
    std::unordered_map<QString, std::uint32_t, TextHash> nummern;
    std::atomic<QString*> bloecke[MaxBlocks] = {};
    std::uint32_t naechste = 1;  // 0 is the empty text
};

Vorrat& vorrat() {
    static Vorrat* v = new Vorrat;  // lives for the program, also past static destruction
    return *v;
}

} // namespace

std::uint32_t TeilText::aufnehmen(const QString& s) {
    if (s.isEmpty()) return 0;
    // The last entry of this thread: a part mostly takes the text of the one before.
    thread_local std::uint32_t zuletzt = 0;
    if (zuletzt) {
        const QString& z = eintrag(zuletzt);
        if ((z.constData() == s.constData() && z.size() == s.size()) || z == s) return zuletzt;
    }
    Vorrat& v = vorrat();
    std::lock_guard lock(v.sperre);
    auto [it, neu] = v.nummern.try_emplace(s, v.naechste);
    if (neu) {
        if (v.naechste >> BlockBits >= MaxBlocks) {
            v.nummern.erase(it);
            throw std::length_error("too many distinct texts");
        }
        const std::uint32_t nr = v.naechste++;
        std::atomic<QString*>& block = v.bloecke[nr >> BlockBits];
        QString* b = block.load(std::memory_order_relaxed);
        if (!b) {
            b = new QString[BlockSize];
            block.store(b, std::memory_order_release);
        }
        b[nr & BlockMask] = it->first;  // shares the key's text
    }
    zuletzt = it->second;
    return zuletzt;
}

const QString& TeilText::eintrag(std::uint32_t nr) {
    return vorrat().bloecke[nr >> BlockBits].load(std::memory_order_acquire)[nr & BlockMask];
}

const QString& TeilText::leer() {
    static const QString text;
    return text;
}

} // namespace qw
