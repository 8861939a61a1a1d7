#include "request/HttpChannel.h"

#include "request/CurlGlobal.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <atomic>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct BodySink {
    std::string body;
    std::size_t limit = 0;
};

namespace {

size_t collectBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    size_t bytes = size * count;
    if (sink->body.size() + bytes > sink->limit) return 0; // makes curl stop with a write error
    sink->body.append(data, bytes);
    return bytes;
}

bool isRedirect(long status) {
    return status >= 300 && status < 400 && status != 304 && status != 305;
}

HttpChannel::Result endedResult() {
    HttpChannel::Result result;
    result.ended = true;
    return result;
}

// Bounds one wait on the network; curl wakes earlier for its own time-outs and when it is woken up.
constexpr int kPollMilliseconds = 1000;

} // namespace

struct HttpChannel::Channel {
    explicit Channel(Options options);
    ~Channel();

    Result post(const std::string& url, const std::string& formBody);
    void end();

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

// One request, owned by the frame of post() that asked it; the worker has it from the moment it is queued
// until it is finished.
struct HttpChannel::Channel::Transfer {
    std::string url;
    std::string body;
    QEventLoop* loop = nullptr;
    Result result;                  // the worker's until `finished`
    bool finished = false;          // under mutex_
    std::atomic<bool> ended{false}; // set by the user-interface thread, read by the worker
};

HttpChannel::Channel::Channel(Options options) : options_(std::move(options)) {
    ensureCurlReady();
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
    // The in-memory cookie engine lives with the handle, so cookies the service sets are sent back
    // for the rest of the run.
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
    worker_ = std::thread([this] { serve(); });
}

HttpChannel::Channel::~Channel() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
    curl_multi_cleanup(multi_);
    curl_easy_cleanup(curl_);
}

HttpChannel::Result HttpChannel::Channel::post(const std::string& url, const std::string& formBody) {
    if (ended_) return endedResult();
    QEventLoop loop;
    Transfer transfer;
    transfer.url = url;
    transfer.body = formBody;
    transfer.loop = &loop;
    open_.push_back(&transfer);
    const auto handedBack = qScopeGuard([&] { std::erase(open_, &transfer); });
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(&transfer);
    }
    changed_.notify_all();

    std::unique_lock lock(mutex_);
    if (!transfer.finished) {
        lock.unlock();
        loop.exec();
        lock.lock();
    }
    if (!transfer.finished) {
        // Only the application's quitting ends the loop early; what is out or waiting is no longer wanted.
        lock.unlock();
        end();
        lock.lock();
        changed_.wait(lock, [&] { return transfer.finished; });
    }
    if (transfer.ended) return endedResult();
    return std::move(transfer.result);
}

void HttpChannel::Channel::end() {
    ended_ = true;
    for (Transfer* transfer : open_)
        transfer->ended = true;
    std::deque<Transfer*> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(waiting_);
        for (Transfer* transfer : dropped)
            transfer->finished = true;
    }
    for (Transfer* transfer : dropped)
        transfer->loop->quit();
    changed_.notify_all();
    curl_multi_wakeup(multi_);
}

// The worker thread: carries the waiting requests, one at a time, in the order they were asked. The next one
// starts as soon as the one before is over, not when the frame that asked it has unwound: a request asked
// inside another's loop would otherwise wait for ever, or jump the queue.
void HttpChannel::Channel::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        Transfer& transfer = *waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        perform(transfer);
        lock.lock();
        transfer.finished = true;
        // Posted under the lock: the frame that owns the loop cannot return before it sees `finished`.
        QMetaObject::invokeMethod(transfer.loop, &QEventLoop::quit, Qt::QueuedConnection);
        changed_.notify_all();
    }
}

void HttpChannel::Channel::perform(Transfer& transfer) {
    // Redirects are followed here rather than by curl, so that each request carries exactly its own header
    // lines: the POST its form headers, a redirected GET none of them.
    constexpr int kMaxRedirects = 15;
    std::string url = transfer.url;
    bool post = true;
    for (int redirects = 0; !transfer.ended.load(); ++redirects) {
        BodySink sink{{}, options_.maxBodyBytes};
        CURLcode code = performOnce(url, post ? &transfer.body : nullptr, sink, transfer.ended);
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        transfer.result.status = status;
        if (code != CURLE_OK || status >= 400) return;
        if (!isRedirect(status)) {
            transfer.result.ok = true;
            transfer.result.body = std::move(sink.body);
            return;
        }
        char* location = nullptr;
        curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location);
        if (!location || redirects == kMaxRedirects) return;
        url = location;
        // As browsers do: 301, 302 and 303 go on as GET; 307 and 308 repeat the POST.
        if (status != 307 && status != 308) post = false;
    }
}

CURLcode HttpChannel::Channel::performOnce(const std::string& url, const std::string* formBody,
                                           BodySink& sink, const std::atomic<bool>& ended) {
    CURL* curl = curl_;
    // Every option is set anew for each request; the handle is not reset, which would switch off its cookies.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The exchange is HTTP/1.1 with its own header lines; over https curl would otherwise offer HTTP/2.
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    std::string userAgent = "User-Agent: " + options_.userAgent;
    std::vector<std::string> lines = {"Accept: */*"};
    if (formBody) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, formBody->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody->size()));
        lines.push_back("Content-Type: application/x-www-form-urlencoded");
        lines.push_back("Content-Length: " + std::to_string(formBody->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    lines.push_back("Accept-Encoding: gzip, deflate");
    lines.push_back(userAgent);
    lines.push_back("Connection: Keep-Alive");
    lines.push_back("Expect:");
    curl_slist* headers = nullptr;
    for (const auto& line : lines)
        headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Lets curl undo gzip and deflate; the header line above already asks for them.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // No connection outlives its request, although the header asks for a lasting one.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.networkWait.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.networkWait.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    CURLcode code = runToEnd(ended);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return code;
}

// Runs the transfer of curl_ until it is over or ended; end() wakes the wait on the network.
CURLcode HttpChannel::Channel::runToEnd(const std::atomic<bool>& ended) {
    curl_multi_add_handle(multi_, curl_);
    // What an ended or broken run gives: anything but CURLE_OK.
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    while (!ended.load()) {
        int running = 0;
        if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
        if (running == 0) {
            int left = 0;
            if (const CURLMsg* message = curl_multi_info_read(multi_, &left);
                message && message->msg == CURLMSG_DONE)
                code = message->data.result;
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
    }
    curl_multi_remove_handle(multi_, curl_);
    return code;
}

HttpChannel::HttpChannel(Options options) : options_(std::move(options)) {}

HttpChannel::~HttpChannel() = default;

HttpChannel::Result HttpChannel::post(const std::string& url, const std::string& formBody) {
    if (ended_) return endedResult();
    if (!channel_) channel_ = std::make_unique<Channel>(options_);
    return channel_->post(url, formBody);
}

void HttpChannel::end() {
    ended_ = true;
    if (channel_) channel_->end();
}
