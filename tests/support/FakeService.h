#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One request as it arrived on the wire.
struct RecordedRequest {
    std::string method;
    std::string target;
    std::string version;
    std::vector<std::string> headerLines; // "Name: value", in arrival order
    std::string body;

    // The value of the first header of that name (ASCII case-insensitive), or nullopt.
    std::optional<std::string> header(const std::string& name) const;
    // The form fields of a form body, decoded ("+" as space, %XX), in order.
    std::vector<std::pair<std::string, std::string>> formFields() const;
    // The decoded value of the first form field of that name ("" when missing).
    std::string field(const std::string& name) const;
};

enum class ContentCoding { Identity, Gzip, Deflate, ClaimGzip };

// What the service answers to one request.
struct ScriptedAnswer {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    ContentCoding coding = ContentCoding::Identity;
    bool chunked = false;
    std::chrono::milliseconds delay{0};   // before anything is sent
    std::optional<std::string> raw;       // sent byte for byte instead of a built answer
    std::optional<std::size_t> cutAfter;  // close the connection after this many bytes of the answer
    bool neverAnswer = false;             // keep the connection open without a byte until the service stops
    bool endless = false;                 // after the headers, send body bytes until the peer goes away
    std::chrono::milliseconds trickle{0}; // between one byte of the answer and the next

    static ScriptedAnswer ok(std::string body, std::string contentType = "text/xml");
    static ScriptedAnswer withStatus(int code, std::string body = {});
    static ScriptedAnswer redirect(int code, std::string location);
};

// A service on 127.0.0.1 with a free port that records every request and answers from a script.
// Each connection gets its own thread; every answer closes its connection.
class FakeService {
public:
    using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;

    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // Answers every request; replaces routes.
    void setHandler(Handler handler);
    // Answers requests whose path (target without query) is `path`; other paths get 404.
    void route(const std::string& path, ScriptedAnswer answer);
    void route(const std::string& path, Handler handler);

    int port() const { return port_; }
    std::string baseUrl() const;
    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    void clearRequests();
    // Blocks until `count` requests have arrived or the wait ends; true when they did.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds wait = std::chrono::seconds(10)) const;

private:
    void acceptLoop();
    void serve(int fd);
    ScriptedAnswer answerFor(const RecordedRequest& request);

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    Handler handler_;
    std::map<std::string, Handler> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<int> openFds_;
    std::vector<std::thread> connections_;
    std::thread acceptThread_;
};

// Content-coding helpers for answers and for checking them.
std::string gzipCompress(const std::string& data);
std::string deflateCompress(const std::string& data);

} // namespace testsupport
