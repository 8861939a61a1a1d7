#include "request/HttpChannel.h"

#include "request/CurlEventDriver.h"
#include "request/CurlLibrary.h"
#include "request/Redirects.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <deque>
#include <vector>

namespace {

struct BodySink {
    std::string body;
    std::size_t limit = 0;
};

size_t collectBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    size_t bytes = size * count;
    if (sink->body.size() + bytes > sink->limit) return 0; // makes curl stop with a write error
    sink->body.append(data, bytes);
    return bytes;
}

HttpChannel::Result endedResult() {
    HttpChannel::Result result;
    result.ended = true;
    return result;
}

} // namespace

// Everything here runs on the user-interface thread: the transfer out makes progress while the frame of
// post() that waits for it, or any frame nested in it, dispatches events.
struct HttpChannel::Channel {
    Channel(const CurlLibrary& lib, Options options);
    ~Channel();

    Result post(const std::string& url, const std::string& formBody);
    void end();

    struct Transfer;
    void startNext();
    void startHop(Transfer& transfer);
    void hopFinished(CURLcode code);
    void stopHop();
    void finish(Transfer& transfer);

    const CurlLibrary& lib_;
    Options options_;
    CURL* curl_ = nullptr;
    CurlEventDriver driver_;

    // Every request not yet handed back, those waiting their turn, and the one out.
    std::vector<Transfer*> open_;
    std::deque<Transfer*> waiting_;
    Transfer* out_ = nullptr;
    bool ended_ = false;

    // Of the hop out.
    BodySink sink_;
    curl_slist* headers_ = nullptr;
};

// One request, owned by the frame of post() that asked it.
struct HttpChannel::Channel::Transfer {
    Transfer(const std::string& url, const std::string& formBody, QEventLoop& waiting)
        : exchange(url, true), body(formBody), loop(&waiting) {}

    request::Exchange exchange;
    std::string body;
    QEventLoop* loop = nullptr;
    // Set when the request goes out; its time waiting its turn does not count.
    std::chrono::steady_clock::time_point deadline;
    Result result;
    bool finished = false;
    bool ended = false;
};

HttpChannel::Channel::Channel(const CurlLibrary& lib, Options options)
    : lib_(lib), options_(std::move(options)),
      driver_(lib, [this](CURL*, CURLcode code) { hopFinished(code); }) {
    curl_ = lib_.easy_init();
    // The in-memory cookie engine lives with the handle, so cookies the service sets are sent back
    // for the rest of the run.
    lib_.set(curl_, CURLOPT_COOKIEFILE, "");
}

HttpChannel::Channel::~Channel() {
    stopHop();
    lib_.easy_cleanup(curl_);
}

HttpChannel::Result HttpChannel::Channel::post(const std::string& url, const std::string& formBody) {
    if (ended_) return endedResult();
    QEventLoop loop;
    Transfer transfer(url, formBody, loop);
    open_.push_back(&transfer);
    const auto handedBack = qScopeGuard([&] { std::erase(open_, &transfer); });
    waiting_.push_back(&transfer);
    if (!out_) startNext();

    if (!transfer.finished) loop.exec();
    // Only the application's quitting ends the loop early; what is out or waiting is no longer wanted.
    if (!transfer.finished) end();
    if (transfer.ended) return endedResult();
    return std::move(transfer.result);
}

void HttpChannel::Channel::end() {
    ended_ = true;
    stopHop();
    out_ = nullptr;
    waiting_.clear();
    for (Transfer* transfer : open_) {
        transfer->ended = true;
        if (!transfer->finished) {
            transfer->finished = true;
            transfer->loop->quit();
        }
    }
}

// The requests go out one at a time, in the order they were asked. The next one starts as soon as the one
// before is over, not when the frame that asked it has unwound: a request asked inside another's loop would
// otherwise wait for ever, or jump the queue.
void HttpChannel::Channel::startNext() {
    if (waiting_.empty()) return;
    out_ = waiting_.front();
    waiting_.pop_front();
    out_->deadline = std::chrono::steady_clock::now() + options_.exchangeLimit;
    startHop(*out_);
}

void HttpChannel::Channel::startHop(Transfer& transfer) {
    CURL* curl = curl_;
    const request::Exchange& exchange = transfer.exchange;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(transfer.deadline - std::chrono::steady_clock::now());
    // Every option is set anew for each request; the handle is not reset, which would switch off its cookies.
    if (!request::isWebAddress(exchange.url()) || !lib_.limitToWebProtocols(curl) || left.count() <= 0)
        return finish(transfer);
    lib_.set(curl, CURLOPT_URL, exchange.url().c_str());
    // The exchange is HTTP/1.1 with its own header lines; over https curl would otherwise offer HTTP/2.
    lib_.set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    std::vector<std::string> lines = {"Accept: */*"};
    if (exchange.post()) {
        lib_.set(curl, CURLOPT_POST, 1L);
        lib_.set(curl, CURLOPT_POSTFIELDS, transfer.body.data());
        lib_.set(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        lines.push_back("Content-Type: application/x-www-form-urlencoded");
        lines.push_back("Content-Length: " + std::to_string(transfer.body.size()));
    } else {
        lib_.set(curl, CURLOPT_HTTPGET, 1L);
    }
    lines.push_back("Accept-Encoding: gzip, deflate");
    lines.push_back("User-Agent: " + options_.userAgent);
    lines.push_back("Connection: Keep-Alive");
    lines.push_back("Expect:");
    for (const auto& line : lines)
        headers_ = lib_.slist_append(headers_, line.c_str());
    lib_.set(curl, CURLOPT_HTTPHEADER, headers_);
    // Lets curl undo gzip and deflate; the header line above already asks for them.
    lib_.set(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    lib_.set(curl, CURLOPT_FAILONERROR, 1L);
    // No connection outlives its request, although the header asks for a lasting one.
    lib_.set(curl, CURLOPT_FRESH_CONNECT, 1L);
    lib_.set(curl, CURLOPT_FORBID_REUSE, 1L);
    lib_.set(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.networkWait.count()));
    lib_.set(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib_.set(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.networkWait.count()));
    lib_.set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    lib_.set(curl, CURLOPT_NOSIGNAL, 1L);
    sink_ = BodySink{{}, options_.maxBodyBytes};
    lib_.set(curl, CURLOPT_WRITEFUNCTION, collectBody);
    lib_.set(curl, CURLOPT_WRITEDATA, static_cast<void*>(&sink_));
    if (!driver_.add(curl)) {
        stopHop();
        finish(transfer);
    }
}

void HttpChannel::Channel::hopFinished(CURLcode code) {
    Transfer& transfer = *out_;
    stopHop();
    long status = 0;
    lib_.easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    transfer.result.status = status;
    if (code == CURLE_OK && status < 400) {
        char* location = nullptr;
        lib_.easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &location);
        switch (transfer.exchange.answered(status, location)) {
        case request::Exchange::Next::Done:
            transfer.result.ok = true;
            transfer.result.body = std::move(sink_.body);
            break;
        case request::Exchange::Next::Follow:
            return startHop(transfer);
        case request::Exchange::Next::Fail:
            break;
        }
    }
    finish(transfer);
}

// Takes the handle out of the driver, which stops its transfer if it is still running.
void HttpChannel::Channel::stopHop() {
    driver_.remove(curl_);
    lib_.set(curl_, CURLOPT_HTTPHEADER, nullptr);
    lib_.slist_free_all(headers_);
    headers_ = nullptr;
}

void HttpChannel::Channel::finish(Transfer& transfer) {
    transfer.finished = true;
    transfer.loop->quit();
    out_ = nullptr;
    startNext();
}

HttpChannel::HttpChannel(Options options) : options_(std::move(options)) {}

HttpChannel::~HttpChannel() = default;

HttpChannel::Result HttpChannel::post(const std::string& url, const std::string& formBody) {
    if (ended_) return endedResult();
    if (!channel_) {
        const CurlLibrary* lib = curlLibrary();
        if (!lib) return Result{};
        channel_ = std::make_unique<Channel>(*lib, options_);
    }
    return channel_->post(url, formBody);
}

void HttpChannel::end() {
    ended_ = true;
    if (channel_) channel_->end();
}
