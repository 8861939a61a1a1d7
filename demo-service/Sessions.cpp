/*
 * Keeps the sessions in one map guarded by a mutex. Opening a session also sweeps out the lapsed
 * ones, while a lookup tests and refreshes only its own entry.
 */
#include "Sessions.h"

#include "Secrets.h"

#include <iterator>

namespace demo {

std::string Sessions::open(std::int64_t learnerId) {
    std::string key = secrets::randomHex(16);
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    dropLapsed(now);
    entries_[key] = Entry{learnerId, now};
    return key;
}

std::optional<std::int64_t> Sessions::learnerOf(const std::string& key) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    // A key used exactly `idle_` ago is still live.
    if (now - found->second.lastUse > idle_) {
        entries_.erase(found);
        return std::nullopt;
    }
    found->second.lastUse = now;
    return found->second.learnerId;
}

std::string Sessions::renew(const std::string& oldKey, std::int64_t learnerId) {
    {
        std::lock_guard lock(mutex_);
        // The lock ends with this block because open takes the same non-recursive mutex. An
        // unknown old key erases nothing, and a new one is opened anyway.
        entries_.erase(oldKey);
    }
    return open(learnerId);
}

void Sessions::dropLapsed(Clock::time_point now) {
    for (auto it = entries_.begin(); it != entries_.end();)
        it = now - it->second.lastUse > idle_ ? entries_.erase(it) : std::next(it);
}

} // namespace demo
