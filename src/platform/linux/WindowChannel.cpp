#include "platform/WindowChannel.h"

#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// A record travels as dwData (8 bytes), cbData (4 bytes), both little-endian, then cbData bytes; one record
// per connection, answered by one acknowledgement byte once the receiver has handled it.
constexpr qint64 headerSize = 12;
constexpr quint32 largestRecord = 1024 * 1024;
constexpr char acknowledgement = 1;
constexpr int connectWaitMs = 5000;
constexpr int handlingWaitMs = 30000;
// A peer that connects and then says nothing must not hold a connection for the life of the program.
constexpr int idleConnectionMs = 30000;

// The kernel tells who is at the other end, so a name squatted by another user (possible when the runtime
// folder falls back to a shared temporary folder) is never talked to.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                      &size) == 0 &&
           credentials.uid == getuid();
}

QString channelName(const std::string& title) {
    return QFile::decodeName(windowChannelName(title).c_str());
}

bool connectToWindow(QLocalSocket& socket, const std::string& title) {
    socket.connectToServer(channelName(title));
    return socket.waitForConnected(connectWaitMs) && peerIsThisUser(socket);
}

QByteArray frameOf(const CopyDataRecord& record) {
    QByteArray frame(headerSize, '\0');
    qToLittleEndian<quint64>(record.dwData, frame.data());
    qToLittleEndian<quint32>(static_cast<quint32>(record.data.size()), frame.data() + 8);
    return frame + QByteArray::fromStdString(record.data);
}

void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

// Reads the record once all of it has arrived; anything that cannot be a record ends the connection.
void takeRecord(QLocalSocket* socket, const CopyDataReceiver::Handler& handle) {
    if (socket->bytesAvailable() < headerSize) return;
    const QByteArray header = socket->peek(headerSize);
    const quint32 cbData = qFromLittleEndian<quint32>(header.constData() + 8);
    const qint64 frameSize = headerSize + cbData;
    if (cbData > largestRecord || socket->bytesAvailable() > frameSize) return drop(socket);
    if (socket->bytesAvailable() < frameSize) return;

    socket->skip(headerSize);
    const CopyDataRecord record{qFromLittleEndian<quint64>(header.constData()),
                                socket->read(cbData).toStdString()};
    const QPointer<QLocalSocket> alive(socket);
    handle(record);
    if (!alive) return;
    socket->write(&acknowledgement, 1);
    socket->disconnectFromServer();
}

void serve(QLocalSocket* socket, const CopyDataReceiver::Handler& handle) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) return drop(socket);
    QTimer::singleShot(idleConnectionMs, socket, [socket] { drop(socket); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket,
                     [socket, &handle] { takeRecord(socket, handle); });
    takeRecord(socket, handle);
}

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
    QLocalSocket socket;
    return connectToWindow(socket, title);
}

SendResult sendCopyData(const std::string& title, const CopyDataRecord& record) {
    QLocalSocket socket;
    if (!connectToWindow(socket, title)) return SendResult::NoWindow;
    const QDeadlineTimer deadline(handlingWaitMs);
    socket.write(frameOf(record));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(deadline.remainingTime())) {
    }
    if (socket.bytesAvailable() == 0) socket.waitForReadyRead(deadline.remainingTime());
    return SendResult::Delivered;
}

class CopyDataReceiver::Backend {
public:
    explicit Backend(Handler onReceived) : handle(std::move(onReceived)) {}
    // Declared first so that it is destroyed last: the server's connections refer to it.
    const Handler handle;
    QLocalServer server;
};

CopyDataReceiver::CopyDataReceiver(const std::string& title, Handler onReceived)
    : backend_(std::make_unique<Backend>(std::move(onReceived))) {
    const QString name = channelName(title);
    // Two programs starting at the same moment must not both find the name free.
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(connectWaitMs) || windowExists(title)) return;
    // Nobody answers under the name, so any file there was left by a program that ended without closing it.
    QLocalServer::removeServer(name);
    QLocalServer& server = backend_->server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(name)) return;
    const Handler& handle = backend_->handle;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&server, &handle] {
        while (QLocalSocket* socket = server.nextPendingConnection())
            serve(socket, handle);
    });
}

CopyDataReceiver::~CopyDataReceiver() = default;

bool CopyDataReceiver::isListening() const {
    return backend_->server.isListening();
}

} // namespace platform
