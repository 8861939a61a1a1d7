/*
 * Carries byte streams between programs on one machine. A sender uses connectTo() and then
 * sendAll(); a receiver uses listenAt(), acceptNext() and readArrived(). Failed system calls show
 * as an empty Socket or as false, not as exceptions. Transfers pass MSG_DONTWAIT, so they act
 * alike on blocking and non-blocking sockets, and waiting for one happens in poll() against an
 * absolute deadline.
 */
#include "platform/linux/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::localsocket {
namespace {

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // sun_path has 108 bytes on Linux, so 107 is the longest path accepted: the zeroed structure
    // supplies the final NUL. An empty path would select an abstract address, which has no file.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    return true;
}

bool wouldBlock() {
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

// True once `events` (or a hang-up or an error) are reported on `socket`; false when the deadline passed.
bool waitFor(const Socket& socket, short events, Clock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.4 ms left still polls for 1 ms. It is worked out anew each round, so
        // interrupting signals do not extend the wait.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd wanted{socket.fd(), events, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

} // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
    // The descriptor held before moves into `other` and is closed when that is destroyed;
    // self-assignment changes nothing.
    std::swap(fd_, other.fd_);
    return *this;
}

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

Socket connectTo(const std::string& path, std::chrono::milliseconds wait) {
    sockaddr_un address;
    if (!addressOf(path, address)) return {};
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen()) return {};
    // A blocking connect() waits for room in the receiver's queue for as long as the socket's send timeout.
    const timeval timeout{static_cast<time_t>(wait.count() / 1000),
                          static_cast<suseconds_t>(wait.count() % 1000 * 1000)};
    // 1500 ms arrives here as 1 s and 500000 µs. A zero timeout would mean waiting without limit.
    if (::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) return {};
    int result;
    do {
        result = ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? std::move(socket) : Socket{};
}

Socket listenAt(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return {};
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // The file that bind() makes takes the socket's own mode, so it is private from the first moment.
    if (!socket.isOpen() || ::fchmod(socket.fd(), S_IRUSR | S_IWUSR) != 0 ||
        ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    // bind() has already made the file, and leaving it would make the next bind() at this path
    // fail.
    if (::listen(socket.fd(), SOMAXCONN) != 0) {
        ::unlink(path.c_str());
        return {};
    }
    // The destructor closes the descriptor but leaves the file at `path`, which must be removed
    // before listening there again.
    return socket;
}

Socket acceptNext(const Socket& listener) {
    int fd;
    do {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so both
        // flags are asked for again.
        fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return Socket(fd);
}

bool peerIsThisUser(const Socket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel noted these ids when the connection was set up, not now. A failed query counts as
    // another user.
    return ::getsockopt(socket.fd(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

bool sendAll(const Socket& socket, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL: a peer that has gone makes this call fail instead of killing the program with
        // SIGPIPE.
        const ssize_t sent = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // After a partial send the rest goes round again. The deadline is consulted only when the
        // socket has no room.
        if (sent >= 0)
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        else if (errno != EINTR && !(wouldBlock() && waitFor(socket, POLLOUT, deadline)))
            return false;
    }
    return true;
}

void waitReadable(const Socket& socket, Clock::time_point deadline) {
    waitFor(socket, POLLIN, deadline);
}

bool readArrived(const Socket& socket, std::string& bytes, std::size_t limit) {
    char chunk[16 * 1024];
    // With a limit of 20000 and 16384 bytes held, the next call asks for just 3616. At the limit
    // the result is true without a look at the socket.
    while (bytes.size() < limit) {
        const ssize_t got =
            ::recv(socket.fd(), chunk, std::min(sizeof chunk, limit - bytes.size()), MSG_DONTWAIT);
        // Bytes appended here stay in `bytes` even if a later round returns false, so a caller can
        // still use them.
        if (got > 0)
            bytes.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0)
            return false;
        else if (wouldBlock())
            return true;
        else if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace platform::localsocket
