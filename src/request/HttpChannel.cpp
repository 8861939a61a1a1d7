#include "request/HttpChannel.h"

#include "request/CurlGlobal.h"

#include <QEventLoop>
#include <atomic>
#include <curl/curl.h>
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

int checkAbort(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

bool isRedirect(long status) {
    return status >= 300 && status < 400 && status != 304 && status != 305;
}

} // namespace

struct HttpChannel::Connection {
    explicit Connection(Options options);
    ~Connection();

    void perform(Transfer& transfer);
    CURLcode performOnce(const std::string& url, const std::string* formBody, BodySink& sink,
                         std::atomic<bool>& abort);

    Options options_;
    CURL* curl_ = nullptr;
};

struct HttpChannel::Transfer {
    std::string url;
    std::string body;
    Result result;
    std::atomic<bool> abort{false};
};

HttpChannel::Connection::Connection(Options options) : options_(std::move(options)) {
    ensureCurlReady();
    curl_ = curl_easy_init();
    // The in-memory cookie engine lives with the handle, so cookies the service sets are sent back
    // for the rest of the run.
    curl_easy_setopt(curl_, CURLOPT_COOKIEFILE, "");
}

HttpChannel::Connection::~Connection() {
    curl_easy_cleanup(curl_);
}

void HttpChannel::Connection::perform(Transfer& transfer) {
    // Redirects are followed here rather than by curl, so that each request carries exactly its own header
    // lines: the POST its form headers, a redirected GET none of them.
    constexpr int kMaxRedirects = 15;
    std::string url = transfer.url;
    bool post = true;
    for (int redirects = 0;; ++redirects) {
        BodySink sink{{}, options_.maxBodyBytes};
        CURLcode code = performOnce(url, post ? &transfer.body : nullptr, sink, transfer.abort);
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

CURLcode HttpChannel::Connection::performOnce(const std::string& url, const std::string* formBody,
                                              BodySink& sink, std::atomic<bool>& abort) {
    CURL* curl = curl_;
    // Every option is set anew for each request; the handle is not reset, which would switch off its cookies.
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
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
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return code;
}

HttpChannel::HttpChannel(Options options) : connection_(std::make_unique<Connection>(std::move(options))) {}

HttpChannel::~HttpChannel() = default;

bool HttpChannel::waitForTurn() {
    while (busy_) {
        QEventLoop wait;
        connect(this, &HttpChannel::freed, &wait, &QEventLoop::quit);
        wait.exec();
        // The loop ended without the channel coming free: the application is quitting.
        if (busy_) return false;
    }
    return true;
}

HttpChannel::Result HttpChannel::post(const std::string& url, const std::string& formBody) {
    if (!waitForTurn()) return {};
    busy_ = true;
    const unsigned generation = ++generation_;

    Transfer transfer;
    transfer.url = url;
    transfer.body = formBody;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        connection_->perform(transfer);
        done.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The channel comes free as soon as the handle is no longer used, not when this call has unwound:
        // a request waiting inside this one's loop would otherwise wait for ever.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation_ == generation && busy_) {
                    busy_ = false;
                    emit freed();
                }
            },
            Qt::QueuedConnection);
    });
    if (!done.load()) loop.exec();
    if (!done.load()) {
        // The loop was ended from outside: the application is quitting. Stop the transfer and go.
        transfer.abort.store(true);
    }
    worker.join();
    if (generation_ == generation && busy_ && transfer.abort.load()) {
        busy_ = false;
        emit freed();
    }
    if (transfer.abort.load()) return {};
    return std::move(transfer.result);
}
