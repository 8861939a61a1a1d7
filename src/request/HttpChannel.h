#pragma once

#include <QObject>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

// The client's one HTTP channel to the service. A POST runs on a worker thread while the calling
// (user-interface) thread keeps dispatching events in a local loop, so windows repaint and take clicks.
// The channel carries one request at a time: a request started from such a click waits its turn.
class HttpChannel : public QObject {
    Q_OBJECT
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
        long status = 0;
        std::string body;
    };

    explicit HttpChannel(Options options);
    ~HttpChannel() override;

    // POSTs a form body to `url`. Fails on a network error, a final status of 400 or above, more than
    // 15 redirects, an over-large body, or when the application is told to quit meanwhile.
    Result post(const std::string& url, const std::string& formBody);

signals:
    void freed();

private:
    struct Transfer;
    // The connection: curl's handle and what runs on it.
    struct Connection;
    bool waitForTurn();

    std::unique_ptr<Connection> connection_;
    bool busy_ = false;
    unsigned generation_ = 0;
};
