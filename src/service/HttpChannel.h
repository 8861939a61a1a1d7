#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct BodySink;

// The client's one HTTP channel to the service. A POST runs on the channel's worker thread while the calling
// (user-interface) thread keeps dispatching events in a local loop, so windows repaint and take clicks.
// The channel carries one request at a time: a request started from such a click waits its turn, and the
// requests go out in the order they were asked, whatever order their callers' loops unwind in.
class HttpChannel {
public:
    struct Options {
        std::string userAgent;
        // Each wait on the network (connecting, sending, receiving) gives up after this long.
        std::chrono::seconds networkWait{60};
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
    // 15 redirects or an over-large body; ends (see end) when the application is told to quit meanwhile.
    // Call on the user-interface thread.
    Result post(const std::string& url, const std::string& formBody);

    // Stops the transfer that is out at once and drops it, every request waiting its turn and every answer
    // not yet handed back; requests asked later are dropped at once. For when the program is told to end.
    void end();

private:
    struct Transfer;
    void serve();
    void perform(Transfer& transfer);
    CURLcode performOnce(const std::string& url, const std::string* formBody, BodySink& sink,
                         const std::atomic<bool>& ended);
    CURLcode runToEnd(const std::atomic<bool>& ended);

    Options options_;
    CURL* curl_ = nullptr;
    // Runs the transfers of curl_, so that the wait on the network can be interrupted from another thread.
    CURLM* multi_ = nullptr;

    // Shared by the two threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Transfer*> waiting_;
    bool stopping_ = false;

    // Of the user-interface thread: every request not yet handed back, and whether the channel has ended.
    std::vector<Transfer*> open_;
    bool ended_ = false;

    std::thread worker_;
};
