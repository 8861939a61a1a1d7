#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

// The client's one HTTP channel to the service. A POST runs on the calling (user-interface) thread, which
// keeps dispatching events in a local loop while it waits on the network, so windows repaint and take clicks.
// The channel carries one request at a time: a request started from such a click waits its turn, and the
// requests go out in the order they were asked, whatever order their callers' loops unwind in.
class HttpChannel {
public:
    struct Options {
        std::string userAgent;
        // Each wait on the network (connecting, sending, receiving) gives up after this long.
        std::chrono::seconds networkWait{60};
        // The whole exchange, redirects included, gives up after this long, however steadily a slow server
        // keeps it alive; the requests waiting their turn behind it would wait as long.
        std::chrono::milliseconds exchangeLimit = std::chrono::minutes(3);
        // A decoded answer body larger than this is a failure rather than memory without end.
        std::size_t maxBodyBytes = 64u << 20;
    };

    struct Result {
        bool ok = false;
        // Dropped because the program is ending: no answer, and nothing to report.
        bool ended = false;
        long status = 0;
        std::string body;
    };

    explicit HttpChannel(Options options);
    ~HttpChannel();
    HttpChannel(const HttpChannel&) = delete;
    HttpChannel& operator=(const HttpChannel&) = delete;

    // POSTs a form body to `url`. Fails on a network error, a final status of 400 or above, more than
    // 15 redirects, a redirect to anything but http or https or from https to http, an exchange over its
    // time limit or an over-large body; ends (see end) when the application is told to quit meanwhile.
    // Call on the user-interface thread.
    Result post(const std::string& url, const std::string& formBody);

    // Stops the transfer that is out at once and drops it, every request waiting its turn and every answer
    // not yet handed back; requests asked later are dropped at once. For when the program is told to end.
    void end();

private:
    Options options_;
    bool ended_ = false;
    // The connection and the requests waiting for it. Made for the first request, so a client that is only
    // showing its sign-in window has set up neither curl nor its TLS library.
    struct Channel;
    std::unique_ptr<Channel> channel_;
};
