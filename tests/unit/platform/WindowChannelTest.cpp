/*
 * Checks that sendCopyData finds a receiver by its title, hands it the record unchanged and
 * returns once it was handled. Recorder collects what arrives, and sendWhileServing supplies the
 * second thread that a send to a live receiver needs here.
 */
#include "platform/WindowChannel.h"
#include "TestSystem.h"
#include "WindowChannelPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using platform::CopyDataReceiver;
using platform::CopyDataRecord;
using platform::SendResult;

namespace {

TEST(WindowChannel, SendingToATitleNobodyHoldsFindsNoWindow) {
    EXPECT_FALSE(platform::windowExists(kChannelTitle));
    EXPECT_EQ(platform::sendCopyData(kChannelTitle, {0, playTextBytes()}), SendResult::NoWindow);
}

TEST(WindowChannel, DeliversTheRecordAndReturnsOnlyOnceItWasHandled) {
    Recorder recorder;
    CopyDataReceiver receiver(kChannelTitle, recorder.handler());
    ASSERT_TRUE(receiver.isListening());
    EXPECT_TRUE(platform::windowExists(kChannelTitle));

    // Set on the sending thread but read only after sendWhileServing has joined it, so a plain
    // bool is enough.
    bool handledWhenSenderReturned = false;
    // The number needs more than 32 bits, so one cut short on the way would show.
    const CopyDataRecord sent{0x1122334455667788u, playTextBytes()};
    EXPECT_EQ(sendWhileServing(sent, [&] { handledWhenSenderReturned = recorder.handled; }),
              SendResult::Delivered);

    EXPECT_TRUE(handledWhenSenderReturned);
    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].dwData, sent.dwData);
    // 30 bytes of address, the bar, 8 bytes of title and the zero.
    EXPECT_EQ(recorder.records[0].data.size(), 40u);
    EXPECT_EQ(recorder.records[0].data, sent.data);
}

TEST(WindowChannel, ASecondReceiverLeavesTheTitleToTheLiveOne) {
    Recorder recorder;
    CopyDataReceiver first(kChannelTitle, recorder.handler());
    CopyDataReceiver second(kChannelTitle, recorder.handler());
    EXPECT_TRUE(first.isListening());
    EXPECT_FALSE(second.isListening());

    // Both receivers feed the same recorder, so a record handled by both would count twice.
    EXPECT_EQ(sendWhileServing({7, "x"}), SendResult::Delivered);
    EXPECT_EQ(recorder.records.size(), 1u);
}

} // namespace
