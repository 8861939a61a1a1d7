#include "TestSystem.h"
#include "WindowChannelPeers.h"
#include "platform/WindowChannel.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

using platform::CopyDataReceiver;
using platform::SendResult;

namespace {

sockaddr_un channelAddress() {
    const std::string path = platform::windowChannelName(kChannelTitle).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than the array, so that at least one zero byte of the
    // cleared address remains as its terminator.
    EXPECT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

TEST(WindowChannelSocket, ReplacesASocketLeftByAProgramThatEndedWithoutClosingIt) {
    sockaddr_un address = channelAddress();
    // Binding creates the socket's file, and closing the descriptor doesn't remove it. What
    // remains is a name nobody listens on, which would make a plain bind fail with "address in
    // use".
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(std::filesystem::exists(platform::windowChannelName(kChannelTitle)));

    Recorder recorder;
    CopyDataReceiver receiver(kChannelTitle, recorder.handler());
    ASSERT_TRUE(receiver.isListening());
    EXPECT_EQ(sendWhileServing({0, playTextBytes()}), SendResult::Delivered);
    EXPECT_EQ(recorder.records.size(), 1u);
}

// Without a session runtime folder, a folder another user made first under the fallback's name (here: one
// open to all) is not used: no receiver listens there and no sender talks there.
TEST(WindowChannelSocket, ARuntimeFolderTakenByAnotherIsNotUsed) {
    TempFolder tmp;
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const std::filesystem::path taken = tmp.path() / ("qvl-runtime-" + std::to_string(::geteuid()));
    ASSERT_EQ(::mkdir(taken.c_str(), 0777), 0);
    ::chmod(taken.c_str(), 0777);
    {
        Recorder recorder;
        CopyDataReceiver receiver(kChannelTitle, recorder.handler());
        EXPECT_FALSE(receiver.isListening());
        EXPECT_FALSE(platform::windowExists(kChannelTitle));
        EXPECT_EQ(platform::sendCopyData(kChannelTitle, {0, playTextBytes()}), SendResult::NoWindow);
        EXPECT_TRUE(std::filesystem::is_empty(taken));
    }
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("TMPDIR", oldTmp.c_str(), 1);
}

// A peer that speaks the channel's bytes itself; -1 when it could not connect.
int connectedPeer() {
    sockaddr_un address = channelAddress();
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return peer;
    ::close(peer);
    return -1;
}

// Builds the 12-byte frame header, low byte first: 8 bytes of dwData, then 4 of cbData. For
// example, header(5, 3) is 05, seven zeros, 03 and three zeros.
std::string header(std::uint64_t dwData, std::uint32_t cbData) {
    std::string bytes;
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<char>(dwData >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(cbData >> (8 * i)));
    return bytes;
}

struct BadFrame {
    const char* what;
    std::string bytes;
    // False for truncated frames: the receiver is still entitled to wait for the rest, so the test
    // ends the connection itself.
    bool receiverCloses;
};

// Waits on a thread of its own, while this thread serves the receiver, for the receiver to end the
// connection; true when it did so without answering a byte.
bool closedUnanswered(int peer) {
    std::atomic<bool> finished = false;
    bool closed = false;
    std::thread waiter([&] {
        pollfd events{peer, POLLIN, 0};
        char byte;
        // A read of 0 or an error after poll reports an event means the connection ended; a read
        // of 1 would be an answer. The plain bool is read only after the join, which orders the
        // two accesses.
        closed = ::poll(&events, 1, 10000) == 1 && ::read(peer, &byte, 1) <= 0;
        finished = true;
    });
    testsystem::serveEventsUntil([&] { return finished.load(); });
    waiter.join();
    return closed;
}

TEST(WindowChannelSocket, DropsMalformedFramesAndKeepsServing) {
    Recorder recorder;
    CopyDataReceiver receiver(kChannelTitle, recorder.handler());
    ASSERT_TRUE(receiver.isListening());

    // The frames announce 4 GiB - 1 bytes, then 2 bytes with 3 sent, then stop after 5 of 12
    // header bytes, then after 3 of 10 record bytes.
    const BadFrame frames[] = {
        {"record over the bound", header(1, 0xFFFFFFFFu) + "abc", true},
        {"bytes after the record", header(1, 2) + "abc", true},
        {"truncated header", header(1, 4).substr(0, 5), false},
        {"truncated record", header(1, 10) + "abc", false},
    };
    for (const BadFrame& frame : frames) {
        const int peer = connectedPeer();
        ASSERT_NE(peer, -1) << frame.what;
        ASSERT_EQ(::write(peer, frame.bytes.data(), frame.bytes.size()),
                  static_cast<ssize_t>(frame.bytes.size()))
            << frame.what;
        if (frame.receiverCloses) {
            EXPECT_TRUE(closedUnanswered(peer)) << frame.what;
        }
        ::close(peer);
    }

    // The malformed frames use dwData 1 and this one 9, so the single record checked below can
    // only be the valid one.
    EXPECT_EQ(sendWhileServing({9, playTextBytes()}), SendResult::Delivered);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, 9u);
}

// Serves the receiver until it has read everything `peer` sent so far.
void serveUntilRead(int peer) {
    testsystem::serveEventsUntil([peer] {
        int unread = 0;
        // For a Unix stream socket SIOCOUTQ counts sent bytes the other end hasn't read yet, so 0
        // means the receiver has taken them all.
        return ::ioctl(peer, SIOCOUTQ, &unread) == 0 && unread == 0;
    });
}

TEST(WindowChannelSocket, AssemblesARecordThatArrivesByteByByte) {
    Recorder recorder;
    CopyDataReceiver receiver(kChannelTitle, recorder.handler());
    ASSERT_TRUE(receiver.isListening());

    const int peer = connectedPeer();
    ASSERT_NE(peer, -1);
    for (const char byte : header(5, 3) + "abc") {
        ASSERT_EQ(::write(peer, &byte, 1), 1);
        // Waiting after each of the 12 + 3 = 15 bytes keeps the receiver from getting several in
        // one read, which would bypass the assembly being tested.
        serveUntilRead(peer);
    }
    pollfd answered{peer, POLLIN, 0};
    char answer = 0;
    EXPECT_EQ(::poll(&answered, 1, 10000), 1);
    EXPECT_EQ(::read(peer, &answer, 1), 1);
    ::close(peer);

    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, 5u);
    EXPECT_EQ(recorder.records[0].data, "abc");
}

std::string patternOf(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

TEST(WindowChannelSocket, TakesRecordsUpToTheBoundAndRefusesLarger) {
    Recorder recorder;
    CopyDataReceiver receiver(kChannelTitle, recorder.handler());
    ASSERT_TRUE(receiver.isListening());

    // Far more than a socket buffer holds, so both ends go through many partial writes and reads.
    const std::string largest = patternOf(1024 * 1024);
    EXPECT_EQ(sendWhileServing({1, largest}), SendResult::Delivered);
    // The receiver ends this connection on reading the header, while the sender is still writing; the sender
    // must come back instead of dying of a broken pipe.
    EXPECT_EQ(sendWhileServing({2, patternOf(1024 * 1024 + 1)}), SendResult::Delivered);

    // Both sends reported Delivered, so only the recorder tells the accepted record from the one a
    // byte over the bound.
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, 1u);
    EXPECT_TRUE(recorder.records[0].data == largest);
}

} // namespace
