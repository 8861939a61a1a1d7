#include "request/CurlEventDriver.h"

#include <QSocketNotifier>
#include <algorithm>
#include <climits>

struct CurlEventDriver::SocketWatch {
    QSocketNotifier readable;
    QSocketNotifier writable;

    // Made switched off: each notifier switched on or off makes the event loop wake up and poll again, so
    // only those curl asks for are switched on.
    SocketWatch(curl_socket_t socket, CurlEventDriver& driver)
        : readable(QSocketNotifier::Read), writable(QSocketNotifier::Write) {
        readable.setSocket(socket);
        writable.setSocket(socket);
        QObject::connect(&readable, &QSocketNotifier::activated,
                         [&driver, socket] { driver.act(socket, CURL_CSELECT_IN); });
        QObject::connect(&writable, &QSocketNotifier::activated,
                         [&driver, socket] { driver.act(socket, CURL_CSELECT_OUT); });
    }

    void want(int what) {
        switchTo(readable, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        switchTo(writable, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    }

    static void switchTo(QSocketNotifier& notifier, bool on) {
        if (notifier.isEnabled() != on) notifier.setEnabled(on);
    }
};

CurlEventDriver::CurlEventDriver(const CurlLibrary& lib, Finished report)
    : lib_(lib), report_(std::move(report)) {
    multi_ = lib_.multi_init();
    lib_.multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, watchSocket);
    lib_.multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    lib_.multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, scheduleTimeout);
    lib_.multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    timeout_.setSingleShot(true);
    QObject::connect(&timeout_, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlEventDriver::~CurlEventDriver() {
    lib_.multi_cleanup(multi_);
}

// Starts the transfer at once rather than on curl's timeout of zero, which would cost a turn of the event
// loop. Whatever that first step already finished is reported from the loop, as `finished` must never run
// inside the call that asked for the transfer.
bool CurlEventDriver::add(CURL* easy) {
    if (lib_.multi_add_handle(multi_, easy) != CURLM_OK) return false;
    int running = 0;
    lib_.multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    collectFinished();
    if (!finished_.empty()) timeout_.start(0);
    return true;
}

void CurlEventDriver::remove(CURL* easy) {
    lib_.multi_remove_handle(multi_, easy);
    std::erase_if(finished_, [easy](const auto& done) { return done.first == easy; });
}

// A socket curl closes is dropped here before it is closed, so a new socket that gets the same number later
// gets fresh notifiers.
int CurlEventDriver::watchSocket(CURL*, curl_socket_t socket, int what, void* driver, void*) {
    auto& self = *static_cast<CurlEventDriver*>(driver);
    if (what == CURL_POLL_REMOVE) {
        self.sockets_.erase(socket);
        return 0;
    }
    auto& watch = self.sockets_[socket];
    if (!watch) watch = std::make_unique<SocketWatch>(socket, self);
    watch->want(what);
    return 0;
}

int CurlEventDriver::scheduleTimeout(CURLM*, long milliseconds, void* driver) {
    auto& self = *static_cast<CurlEventDriver*>(driver);
    if (milliseconds < 0)
        self.timeout_.stop();
    else
        self.timeout_.start(static_cast<int>(std::min<long>(milliseconds, INT_MAX)));
    return 0;
}

void CurlEventDriver::act(curl_socket_t socket, int events) {
    int running = 0;
    lib_.multi_socket_action(multi_, socket, events, &running);
    collectFinished();
    // One at a time off the front: `finished` may remove handles, and add some that finish at once.
    while (!finished_.empty()) {
        const auto [easy, result] = finished_.front();
        finished_.erase(finished_.begin());
        report_(easy, result);
    }
}

void CurlEventDriver::collectFinished() {
    int left = 0;
    while (const CURLMsg* message = lib_.multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE) finished_.emplace_back(message->easy_handle, message->data.result);
}
