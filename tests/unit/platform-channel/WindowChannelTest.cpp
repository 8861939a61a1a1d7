/*
 * Sends records to a receiver found by its window title and checks delivery, blocking, ownership
 * of the title and the handling of broken frames. Sending blocks, so sendWhileServing moves it to
 * a second thread while an event loop here serves the receiver, and a Recorder collects what
 * arrives. Two tests work below the sender, one by binding the socket path itself and one by
 * writing raw frames. The tests share one title, so each needs the receivers of the one before it
 * to be gone.
 */
#include "platform/WindowChannel.h"

#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using platform::CopyDataReceiver;
using platform::CopyDataRecord;
using platform::SendResult;

namespace {

const QString title = QStringLiteral("Quorvel课件播放器");

// A 30-byte address, "|" and a four-character title in GBK, with the terminating zero.
QByteArray playTextBytes() {
    const QByteArray address = "http://127.0.0.1:8080/l/01.mp4";
    return address + '|' + QByteArray("\xbf\xce\xbc\xfe\xb2\xa5\xb7\xc5") + '\0';
}

// The sender blocks until the receiver has handled the record, so it runs on a thread of its own while this
// thread's event loop serves the receiver.
SendResult sendWhileServing(const CopyDataRecord& record, const std::function<void()>& afterReturn = {}) {
    QEventLoop loop;
    SendResult result = SendResult::NoWindow;
    std::thread sender([&] {
        result = platform::sendCopyData(title, record);
        if (afterReturn) afterReturn();
        // Queued, so that the quit runs inside the loop even if the sender finishes before exec
        // starts. A direct call that early would be lost and exec would not return.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // Joining makes the result written by the other thread safe to read here.
    sender.join();
    return result;
}

struct Recorder {
    explicit Recorder(CopyDataReceiver& receiver) {
        // The lambda holds this and the connection has no context object, so the recorder must
        // stay in place while the receiver handles events.
        QObject::connect(&receiver, &CopyDataReceiver::received, [this](const CopyDataRecord& record) {
            records.push_back(record);
            handled = true;
        });
    }
    std::vector<CopyDataRecord> records;
    // Atomic because the sender's thread reads it while the receiver's thread sets it.
    std::atomic<bool> handled = false;
};

TEST(WindowChannel, SendingToATitleNobodyHoldsFindsNoWindow) {
    EXPECT_FALSE(platform::windowExists(title));
    EXPECT_EQ(platform::sendCopyData(title, {0, playTextBytes()}), SendResult::NoWindow);
}

TEST(WindowChannel, DeliversTheRecordAndReturnsOnlyOnceItWasHandled) {
    CopyDataReceiver receiver(title);
    ASSERT_TRUE(receiver.isListening());
    EXPECT_TRUE(platform::windowExists(title));
    Recorder recorder(receiver);

    bool handledWhenSenderReturned = false;
    // Both halves of the number are non-zero, so a cut to 32 bits would show.
    const CopyDataRecord sent{0x1122334455667788u, playTextBytes()};
    // The flag is sampled on the sender's thread right after the send returns. Read later, it
    // could be true even if the send had not waited.
    EXPECT_EQ(sendWhileServing(sent, [&] { handledWhenSenderReturned = recorder.handled; }),
              SendResult::Delivered);

    EXPECT_TRUE(handledWhenSenderReturned);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, sent.dwData);
    // 30 for the address, 1 for the bar, 8 for four double-byte characters and 1 for the zero,
    // which travels with the record.
    EXPECT_EQ(recorder.records[0].data.size(), 40);
    EXPECT_EQ(recorder.records[0].data, sent.data);
}

TEST(WindowChannel, ASecondReceiverLeavesTheTitleToTheLiveOne) {
    CopyDataReceiver first(title);
    CopyDataReceiver second(title);
    EXPECT_TRUE(first.isListening());
    EXPECT_FALSE(second.isListening());
    Recorder recorder(first);

    EXPECT_EQ(sendWhileServing({7, "x"}), SendResult::Delivered);
    EXPECT_EQ(recorder.records.size(), 1u);
}

TEST(WindowChannel, ReplacesASocketLeftByAProgramThatEndedWithoutClosingIt) {
    const QByteArray path = QFile::encodeName(platform::windowChannelName(title));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that a zero from the cleared structure still ends the path.
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    // Closing a bound Unix socket does not remove its file, which is the state a dead program
    // leaves.
    ASSERT_TRUE(QFile::exists(QFile::decodeName(path)));

    CopyDataReceiver receiver(title);
    ASSERT_TRUE(receiver.isListening());
    Recorder recorder(receiver);
    EXPECT_EQ(sendWhileServing({0, playTextBytes()}), SendResult::Delivered);
    EXPECT_EQ(recorder.records.size(), 1u);
}

// Builds the 12 bytes before a record: dwData in the first 8 and the record's length in the last
// 4, both little-endian.
QByteArray header(quint64 dwData, quint32 cbData) {
    QByteArray bytes(12, '\0');
    qToLittleEndian(dwData, bytes.data());
    qToLittleEndian(cbData, bytes.data() + 8);
    return bytes;
}

struct BadFrame {
    const char* what;
    QByteArray bytes;
    // False for truncated frames: they may still be completed, so the test has to hang up itself.
    bool receiverCloses;
};

TEST(WindowChannel, DropsMalformedFramesAndKeepsServing) {
    CopyDataReceiver receiver(title);
    ASSERT_TRUE(receiver.isListening());
    Recorder recorder(receiver);

    // header(1, 2) announces two bytes and three follow, while header(1, 10) gets only three of
    // ten. The cut to 5 bytes ends inside dwData.
    const BadFrame frames[] = {
        {"record over the bound", header(1, 0xFFFFFFFFu) + "abc", true},
        {"bytes after the record", header(1, 2) + "abc", true},
        {"truncated header", header(1, 4).left(5), false},
        {"truncated record", header(1, 10) + "abc", false},
    };
    for (const BadFrame& frame : frames) {
        QLocalSocket peer;
        peer.connectToServer(platform::windowChannelName(title));
        ASSERT_TRUE(peer.waitForConnected()) << frame.what;
        peer.write(frame.bytes);
        peer.waitForBytesWritten();
        if (frame.receiverCloses) {
            QEventLoop loop;
            QObject::connect(&peer, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
            // Bounds the wait to ten seconds; if the receiver has not closed by then, the state
            // check below fails.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            EXPECT_EQ(peer.state(), QLocalSocket::UnconnectedState) << frame.what;
            EXPECT_EQ(peer.bytesAvailable(), 0) << frame.what;
        } else {
            peer.disconnectFromServer();
        }
    }

    EXPECT_EQ(sendWhileServing({9, playTextBytes()}), SendResult::Delivered);
    // Exactly one record shows that none of the bad frames reached the recorder, not even in part.
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, 9u);
}

} // namespace
