#include "platform/WindowChannel.h"

#include "platform/Paths.h"
#include "platform/linux/LocalSocket.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

using localsocket::Clock;
using localsocket::Socket;
using namespace std::chrono_literals;

// A record travels as dwData (8 bytes), cbData (4 bytes), both little-endian, then cbData bytes; one record
// per connection, answered by one acknowledgement byte once the receiver has handled it.
constexpr std::size_t headerSize = 12;
constexpr quint32 largestRecord = 1024 * 1024;
constexpr char acknowledgement = 1;
constexpr auto connectWait = 5s;
constexpr auto handlingWait = 30s;
// A peer that connects and then says nothing must not hold a connection for the life of the program.
constexpr auto idleConnectionWait = 30s;

// The kernel tells who is at the other end, so a name squatted by another user (possible when the runtime
// folder falls back to a shared temporary folder) is never talked to.
Socket connectToWindow(const std::string& title) {
    Socket socket = localsocket::connectTo(windowChannelName(title).string(), connectWait);
    return localsocket::peerIsThisUser(socket) ? std::move(socket) : Socket{};
}

std::string frameOf(const CopyDataRecord& record) {
    std::string frame(headerSize, '\0');
    qToLittleEndian<quint64>(record.dwData, frame.data());
    qToLittleEndian<quint32>(static_cast<quint32>(record.data.size()), frame.data() + 8);
    return frame + record.data;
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
        const bool open = localsocket::readArrived(socket_, frame_, headerSize + largestRecord + 1);
        if (frame_.size() >= headerSize) {
            const quint32 cbData = qFromLittleEndian<quint32>(frame_.data() + 8);
            const std::size_t frameSize = headerSize + cbData;
            if (cbData > largestRecord || frame_.size() > frameSize) return end();
            if (frame_.size() == frameSize) return handOver();
        }
        if (!open) end();
    }

    void handOver() {
        const CopyDataRecord record{qFromLittleEndian<quint64>(frame_.data()), frame_.substr(headerSize)};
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
    if (localsocket::sendAll(socket, frameOf(record), deadline)) localsocket::waitReadable(socket, deadline);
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
    const std::string path = windowChannelName(title).string();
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
