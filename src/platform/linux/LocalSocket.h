#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

// AF_UNIX stream sockets through the bare system calls: a blocking side for a sender that waits with a
// deadline, and non-blocking pieces for a receiver that an event loop wakes.
namespace platform::localsocket {

using Clock = std::chrono::steady_clock;

// Owns a socket descriptor; an empty one (-1) stands for a failed call.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Socket& operator=(Socket&& other) noexcept;
    ~Socket();

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Connects to the socket at `path`. A receiver whose queue of waiting connections is full is waited for, at
// most `wait`. Empty when nobody listens there.
Socket connectTo(const std::string& path, std::chrono::milliseconds wait);

// Listens at `path` (which must not exist), reachable by this user only. Empty on failure.
Socket listenAt(const std::string& path);

// The next connection waiting on `listener`, non-blocking; empty once none is waiting.
Socket acceptNext(const Socket& listener);

// True when the program at the other end runs as this user.
bool peerIsThisUser(const Socket& socket);

// Sends all of `bytes` by `deadline`; false when the peer went away or the deadline passed first.
bool sendAll(const Socket& socket, std::string_view bytes, Clock::time_point deadline);

// Waits until `socket` has something to read or its peer has gone, at most until `deadline`.
void waitReadable(const Socket& socket, Clock::time_point deadline);

// Appends to `bytes` what has arrived, without waiting, until `bytes` holds `limit` bytes; false once the
// peer has closed its end or the connection failed.
bool readArrived(const Socket& socket, std::string& bytes, std::size_t limit);

} // namespace platform::localsocket
