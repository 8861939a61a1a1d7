#pragma once

#include "request/CurlLibrary.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QSocketNotifier;

// Runs the transfers of a curl multi handle in the calling thread's Qt event loop: curl names the sockets it
// waits on and when it next wants the time, and the loop's socket notifiers and a timer call it back. So a
// transfer makes progress whenever that loop, or a loop nested in it, dispatches events, with no thread of
// its own. The report of a finished transfer comes from the event loop, never from inside curl or from
// add(), so it may add and remove handles.
class CurlEventDriver {
public:
    using Finished = std::function<void(CURL* easy, CURLcode result)>;

    CurlEventDriver(const CurlLibrary& lib, Finished report);
    ~CurlEventDriver();
    CurlEventDriver(const CurlEventDriver&) = delete;
    CurlEventDriver& operator=(const CurlEventDriver&) = delete;

    // Starts `easy`; its report follows from the event loop once it is over, unless it is removed first.
    bool add(CURL* easy);
    // Stops `easy` where it is; no report follows for it.
    void remove(CURL* easy);

private:
    struct SocketWatch;
    static int watchSocket(CURL* easy, curl_socket_t socket, int what, void* driver, void* socketData);
    static int scheduleTimeout(CURLM* multi, long milliseconds, void* driver);
    void act(curl_socket_t socket, int events);
    void collectFinished();

    const CurlLibrary& lib_;
    Finished report_;
    CURLM* multi_ = nullptr;
    QTimer timeout_;
    std::unordered_map<curl_socket_t, std::unique_ptr<SocketWatch>> sockets_;
    // Transfers curl has finished and not yet reported.
    std::vector<std::pair<CURL*, CURLcode>> finished_;
};
