#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace demo {

// Signed-in learners by session key. A key lapses after `idle` without use; every use restarts that time.
class Sessions {
public:
    using Clock = std::chrono::steady_clock;

    explicit Sessions(std::chrono::seconds idle) : idle_(idle) {}

    std::string open(std::int64_t learnerId);
    // The learner of a live key, or nullopt for an unknown or lapsed key.
    std::optional<std::int64_t> learnerOf(const std::string& key);
    // Ends `oldKey` and opens a new key for the same learner.
    std::string renew(const std::string& oldKey, std::int64_t learnerId);

private:
    struct Entry {
        std::int64_t learnerId;
        Clock::time_point lastUse;
    };
    void dropLapsed(Clock::time_point now);

    std::chrono::seconds idle_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace demo
