#include "platform/WindowChannel.h"

#include "platform/Paths.h"
#include "platform/linux/CopyDataFrame.h"
#include "platform/linux/LocalSocket.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <system_error>

namespace platform {
namespace {

using localsocket::Clock;
using localsocket::Socket;
using namespace std::chrono_literals;

// A record (CopyDataFrame.h) is answered by one acknowledgement byte once the receiver has handled it.
constexpr char acknowledgement = 1;
constexpr auto connectWait = 5s;
constexpr auto handlingWait = 30s;
// A peer that connects and then says nothing must not hold a connection for the life of the program.
constexpr auto idleConnectionWait = 30s;

// Where the channel can live at all: nowhere while the runtime folder is another user's.
std::optional<std::string> channelPath(const std::string& title) {
    try {
        return windowChannelName(title).string();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The kernel tells who is at the other end, so a socket some other user put there is never talked to.
Socket connectToWindow(const std::string& title) {
    const std::optional<std::string> path = channelPath(title);
    if (!path) return Socket{};
    Socket socket = localsocket::connectTo(*path, connectWait);
    return localsocket::peerIsThisUser(socket) ? std::move(socket) : Socket{};
}

// One connection the receiver took: it gathers one record, hands it over, answers and ends. Anything that
// cannot be a record ends it unanswered.
class Connection : public QObject {
public:
    Connection(Socket socket, const CopyDataReceiver::Handler& handle, QObject* owner)
        : QObject(owner), socket_(std::move(socket)), handle_(handle),
          arrivals_(socket_.fd(), QSocketNotifier::Read) {
        connect(&arrivals_, &QSocketNotifier::activated, this, &Connection::takeArrived);
        idle_.setSingleShot(true);
        connect(&idle_, &QTimer::timeout, this, &Connection::end);
        idle_.start(idleConnectionWait);
    }

private:
    void takeArrived() {
        const bool open =
            localsocket::readArrived(socket_, frame_, copydata::kHeaderSize + copydata::kLargestRecord + 1);
        switch (copydata::gathered(frame_)) {
        case copydata::Gathered::Whole:
            return handOver();
        case copydata::Gathered::Broken:
            return end();
        case copydata::Gathered::Partial:
            break;
        }
        if (!open) end();
    }

    void handOver() {
        const CopyDataRecord record = copydata::recordOf(frame_);
        // The handler may destroy the receiver, and with it this connection and the handler kept there.
        const QPointer<Connection> alive(this);
        const CopyDataReceiver::Handler handle = handle_;
        handle(record);
        if (!alive) return;
        ::send(socket_.fd(), &acknowledgement, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        end();
    }

    void end() {
        arrivals_.setEnabled(false);
        idle_.stop();
        socket_ = Socket{};
        deleteLater();
    }

    Socket socket_;
    const CopyDataReceiver::Handler& handle_;
    QSocketNotifier arrivals_;
    QTimer idle_;
    std::string frame_;
};

} // namespace

std::filesystem::path windowChannelName(const std::string& title) {
    // A socket's whole path must fit in 108 bytes, so the title is named by 96 bits of its digest.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(title), QCryptographicHash::Sha256)
            .left(12)
            .toHex();
    return runtimeDirectory() / ("qvl-window-" + digest.toStdString());
}

bool windowExists(const std::string& title) {
    return connectToWindow(title).isOpen();
}

SendResult sendCopyData(const std::string& title, const CopyDataRecord& record) {
    const Socket socket = connectToWindow(title);
    if (!socket.isOpen()) return SendResult::NoWindow;
    const Clock::time_point deadline = Clock::now() + handlingWait;
    if (localsocket::sendAll(socket, copydata::frameOf(record), deadline))
        localsocket::waitReadable(socket, deadline);
    return SendResult::Delivered;
}

class CopyDataReceiver::Backend {
public:
    explicit Backend(Handler onReceived) : handle(std::move(onReceived)) {}
    ~Backend() {
        if (listener.isOpen()) ::unlink(path.c_str());
    }

    void listen(const std::string& at) {
        listener = localsocket::listenAt(at);
        if (!listener.isOpen()) return;
        path = at;
        incoming = std::make_unique<QSocketNotifier>(listener.fd(), QSocketNotifier::Read);
        QObject::connect(incoming.get(), &QSocketNotifier::activated, &connections,
                         [this] { acceptWaiting(); });
    }

    void acceptWaiting() {
        for (Socket socket = localsocket::acceptNext(listener); socket.isOpen();
             socket = localsocket::acceptNext(listener)) {
            if (localsocket::peerIsThisUser(socket)) new Connection(std::move(socket), handle, &connections);
        }
    }

    const Handler handle;
    std::string path;
    Socket listener;
    std::unique_ptr<QSocketNotifier> incoming;
    // Owns the open connections, which refer to `handle`; destroyed first.
    QObject connections;
};

CopyDataReceiver::CopyDataReceiver(const std::string& title, Handler onReceived)
    : backend_(std::make_unique<Backend>(std::move(onReceived))) {
    const std::optional<std::string> found = channelPath(title);
    if (!found) return;
    const std::string& path = *found;
    // Two programs starting at the same moment must not both find the name free.
    QLockFile lock(QFile::decodeName((path + ".lock").c_str()));
    if (!lock.tryLock(connectWait) || windowExists(title)) return;
    // Nobody answers under the name, so any file there was left by a program that ended without closing it.
    ::unlink(path.c_str());
    backend_->listen(path);
}

CopyDataReceiver::~CopyDataReceiver() = default;

bool CopyDataReceiver::isListening() const {
    return backend_->listener.isOpen();
}

} // namespace platform
