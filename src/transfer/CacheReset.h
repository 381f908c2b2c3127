#pragma once

#include <QString>

namespace qw {
class UiPort;
}

namespace qw::transfer {

struct TransferSession;

// The question of the cache reset, with the number of outline keys and of
// built outlines.
QString cacheLeerenFrage(const TransferSession& session);

// Asks whether the transfer's working caches are to be emptied and, on Yes,
// empties them; the next run then goes through every step. Must not run
// while a transfer runs. Returns whether the caches were emptied; an error
// is shown as "CacheLeeren:" and its message.
bool CacheLeeren(TransferSession& session, UiPort& ui);

} // namespace qw::transfer
