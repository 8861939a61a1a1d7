#include "TestSystem.h"
#include "WindowChannelPeers.h"
#include "platform/WindowChannel.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

using platform::CopyDataReceiver;
using platform::SendResult;

namespace {

sockaddr_un channelAddress() {
    const std::string path = platform::windowChannelName(kChannelTitle).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    return address;
}

TEST(WindowChannelSocket, ReplacesASocketLeftByAProgramThatEndedWithoutClosingIt) {
    sockaddr_un address = channelAddress();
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

    const BadFrame frames[] = {
        {"record over the bound", header(1, 0xFFFFFFFFu) + "abc", true},
        {"bytes after the record", header(1, 2) + "abc", true},
        {"truncated header", header(1, 4).substr(0, 5), false},
        {"truncated record", header(1, 10) + "abc", false},
    };
    for (const BadFrame& frame : frames) {
        sockaddr_un address = channelAddress();
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << frame.what;
        ASSERT_EQ(::write(peer, frame.bytes.data(), frame.bytes.size()),
                  static_cast<ssize_t>(frame.bytes.size()))
            << frame.what;
        if (frame.receiverCloses) {
            EXPECT_TRUE(closedUnanswered(peer)) << frame.what;
        }
        ::close(peer);
    }

    EXPECT_EQ(sendWhileServing({9, playTextBytes()}), SendResult::Delivered);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, 9u);
}

} // namespace
