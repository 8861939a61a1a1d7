#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace request {

struct GetOptions {
    std::string userAgent;
    // Each wait on the network (connecting, receiving) gives up after this long.
    std::chrono::seconds networkWait{60};
    // A body larger than this ends the transfer.
    std::size_t maxBodyBytes = 16u << 20;
};

// Takes the body as it arrives; false ends the transfer.
using BodyWriter = std::function<bool(const char* data, std::size_t size)>;

// GETs `url` on a connection of its own, as a browser would: HTTP/1.1, redirects followed (at most 15, never
// from https to http), every content coding undone, cookies set on the way sent back, http and https only,
// checked on every hop. The body goes to
// `write` as it arrives. Ends early when `stopping` turns true. True when the whole body arrived; after a
// failure `write` has had whatever arrived, possibly nothing. May be called on any thread.
bool get(const std::string& url, const GetOptions& options, const BodyWriter& write,
         const std::atomic<bool>& stopping);

} // namespace request
