#include "FakeService.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace testsupport {
namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Turns "a%20b+c" into "a b c". A percent sign without two hex digits after it is kept as it
// stands, so "100%" comes back unchanged.
std::string formDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take just part of the data, hence the loop. MSG_NOSIGNAL makes a vanished peer
        // an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string compress(const std::string& data, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The buffer is sized for the worst case up front, so a single deflate call with Z_FINISH
    // completes the stream; total_out then gives the real length.
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string pathOf(const std::string& target) {
    return target.substr(0, target.find('?'));
}

} // namespace

std::string gzipCompress(const std::string& data) {
    // Adding 16 to the window bits makes zlib write a gzip wrapper; plain 15 gives the zlib
    // wrapper that HTTP calls deflate.
    return compress(data, 15 + 16);
}
std::string deflateCompress(const std::string& data) {
    return compress(data, 15);
}

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    for (const auto& line : headerLines) {
        auto colon = line.find(':');
        if (colon != std::string::npos && equalsIgnoreCase(line.substr(0, colon), name)) {
            auto value = line.substr(colon + 1);
            // For a value of nothing but spaces the search gives npos, and the erase then empties
            // it.
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> RecordedRequest::formFields() const {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // Letting start equal the size keeps an empty last field: "a=1&" gives ("a", "1") and then
    // ("", ""). The second condition makes an empty body give no fields at all.
    while (start <= body.size() && !body.empty()) {
        auto end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        auto pair = body.substr(start, end - start);
        auto eq = pair.find('=');
        fields.emplace_back(formDecode(pair.substr(0, eq)),
                            eq == std::string::npos ? std::string() : formDecode(pair.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

std::string RecordedRequest::field(const std::string& name) const {
    for (const auto& [n, v] : formFields())
        if (n == name) return v;
    return {};
}

ScriptedAnswer ScriptedAnswer::ok(std::string body, std::string contentType) {
    ScriptedAnswer answer;
    answer.body = std::move(body);
    answer.headers.emplace_back("Content-Type", std::move(contentType));
    return answer;
}

ScriptedAnswer ScriptedAnswer::withStatus(int code, std::string body) {
    ScriptedAnswer answer;
    answer.status = code;
    answer.reason = code >= 500 ? "Server Error" : code >= 400 ? "Client Error" : "Status";
    answer.body = std::move(body);
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(int code, std::string location) {
    ScriptedAnswer answer;
    answer.status = code;
    answer.reason = "Moved";
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
}

FakeService::FakeService() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroing the address leaves the port at 0, so the system picks a free one; getsockname reads
    // it back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 512) != 0)
        throw std::runtime_error("fake service: cannot listen on loopback");
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the thread uses the listening socket and the members set up before it.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

FakeService::~FakeService() {
    {
        // The flag is set under the mutex so that a connection about to wait cannot miss the
        // wake-up. Open sockets are shut down to end blocked reads and sends, but serve() remains
        // the one to close them.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    stopped_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    // The accept thread is joined first because it appends to connections_; after that the list
    // can be walked without the lock.
    acceptThread_.join();
    for (auto& connection : connections_)
        connection.join();
}

void FakeService::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    // Dropped because a route wins over the general handler in answerFor(). A route added later
    // takes its own path, and the handler keeps the others.
    routes_.clear();
}

void FakeService::route(const std::string& path, ScriptedAnswer answer) {
    route(path, [answer](const RecordedRequest&) { return answer; });
}

void FakeService::route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

std::string FakeService::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<RecordedRequest> FakeService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeService::requestsTo(const std::string& path) const {
    std::vector<RecordedRequest> matching;
    for (auto& request : requests())
        if (pathOf(request.target) == path) matching.push_back(request);
    return matching;
}

void FakeService::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

bool FakeService::waitForRequests(std::size_t count, std::chrono::milliseconds wait) const {
    std::unique_lock lock(mutex_);
    // Counts what is stored now, so requests dropped by clearRequests() no longer count. The wait
    // releases the mutex, which lets connections record meanwhile.
    return arrived_.wait_for(lock, wait, [&] { return requests_.size() >= count; });
}

void FakeService::acceptLoop() {
    for (;;) {
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) return;
        // Checking the flag and listing the socket under one lock leaves no gap: either the
        // destructor finds the socket in the list, or this loop sees the flag and closes it.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        openFds_.push_back(fd);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

ScriptedAnswer FakeService::answerFor(const RecordedRequest& request) {
    // The handler is copied under the lock but called after its release, so it may call requests()
    // or route() without deadlock.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto route = routes_.find(pathOf(request.target));
        if (route != routes_.end())
            handler = route->second;
        else
            handler = handler_;
    }
    return handler ? handler(request) : ScriptedAnswer::withStatus(404, "not found");
}

void FakeService::serve(int fd) {
    std::string received;
    char buffer[65536];
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = received.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    RecordedRequest request;
    bool complete = headerEnd != std::string::npos;
    if (complete) {
        std::size_t lineStart = 0;
        bool first = true;
        while (lineStart < headerEnd) {
            auto lineEnd = received.find("\r\n", lineStart);
            auto line = received.substr(lineStart, lineEnd - lineStart);
            if (first) {
                auto a = line.find(' '), b = line.rfind(' ');
                request.method = line.substr(0, a);
                request.target = line.substr(a + 1, b - a - 1);
                request.version = line.substr(b + 1);
                first = false;
            } else {
                request.headerLines.push_back(line);
            }
            lineStart = lineEnd + 2;
        }
        std::size_t length = 0;
        if (auto contentLength = request.header("Content-Length")) length = std::stoul(*contentLength);
        request.body = received.substr(headerEnd + 4);
        while (request.body.size() < length) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        arrived_.notify_all();
    }

    if (complete) {
        ScriptedAnswer answer = answerFor(request);
        std::unique_lock lock(mutex_);
        if (answer.delay.count() > 0) stopped_.wait_for(lock, answer.delay, [&] { return stopping_; });
        if (answer.neverAnswer) stopped_.wait(lock, [&] { return stopping_; });
        bool stop = stopping_;
        lock.unlock();
        if (!stop) {
            std::string out;
            if (answer.raw) {
                out = *answer.raw;
            } else {
                std::string body = answer.body;
                if (answer.coding == ContentCoding::Gzip) body = gzipCompress(body);
                if (answer.coding == ContentCoding::Deflate) body = deflateCompress(body);
                out = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
                for (const auto& [name, value] : answer.headers)
                    out += name + ": " + value + "\r\n";
                if (answer.coding == ContentCoding::Gzip || answer.coding == ContentCoding::ClaimGzip)
                    out += "Content-Encoding: gzip\r\n";
                if (answer.coding == ContentCoding::Deflate) out += "Content-Encoding: deflate\r\n";
                out += "Connection: close\r\n";
                if (answer.endless) {
                    out += "\r\n";
                } else if (answer.chunked) {
                    out += "Transfer-Encoding: chunked\r\n\r\n";
                    for (std::size_t at = 0; at < body.size(); at += 1000) {
                        auto piece = body.substr(at, 1000);
                        char size[32];
                        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                        out += size + piece + "\r\n";
                    }
                    out += "0\r\n\r\n";
                } else {
                    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
                }
            }
            if (answer.cutAfter && *answer.cutAfter < out.size()) out.resize(*answer.cutAfter);
            bool alive = true;
            if (answer.trickle.count() > 0) {
                for (std::size_t at = 0; alive && at < out.size(); ++at) {
                    std::unique_lock pause(mutex_);
                    if (stopped_.wait_for(pause, answer.trickle, [&] { return stopping_; })) break;
                    pause.unlock();
                    alive = sendAll(fd, out.data() + at, 1);
                }
            } else {
                alive = sendAll(fd, out.data(), out.size());
            }
            if (answer.endless) {
                std::string chunk(64 * 1024, 'x');
                while (alive) {
                    {
                        std::lock_guard guard(mutex_);
                        if (stopping_) break;
                    }
                    alive = sendAll(fd, chunk.data(), chunk.size());
                }
            }
        }
    }
    std::lock_guard lock(mutex_);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
}

} // namespace testsupport
