#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A listener on 127.0.0.1 that reads the hello a TLS client opens with, notes the application protocols it
// offers (ALPN), and hangs up. It shows what a client would speak over https without any TLS of its own;
// the client sees a failed connection.
class TlsHelloProbe {
public:
    TlsHelloProbe();
    ~TlsHelloProbe();
    TlsHelloProbe(const TlsHelloProbe&) = delete;
    TlsHelloProbe& operator=(const TlsHelloProbe&) = delete;

    // "https://127.0.0.1:<port>".
    std::string baseUrl() const;
    // Blocks until a hello has arrived or the wait ends; the protocols it offered, in its order
    // ({"<no hello>"} when none came, {"<unreadable>"} when the first bytes were no TLS client hello).
    std::vector<std::string> firstOffer(std::chrono::milliseconds wait = std::chrono::seconds(10)) const;

private:
    void acceptLoop();

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<std::vector<std::string>> offers_;
    std::thread acceptThread_;
};

} // namespace testsupport
