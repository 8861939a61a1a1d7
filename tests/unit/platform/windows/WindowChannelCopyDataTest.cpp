/*
 * Tests both ends of the WM_COPYDATA channel against plain Win32 code. PlayerLikeWindow plays a
 * foreign receiver for sendCopyData, and its window procedure records what arrives in the global
 * received; a direct SendMessageW plays a foreign sender for CopyDataReceiver. The tests find
 * windows by the player's title, so a real player running in the same session would get in their
 * way. Where the window belongs to the test thread, the send runs on another thread while this one
 * pumps messages.
 */
#include "TestSystem.h"
#include "core/PlayerContract.h"
#include "platform/WindowChannel.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

const std::string kTitle(player_contract::WindowTitle);
// "课件播放" in GBK.
const std::string kPlayText = "http://127.0.0.1:8080/l/01.mp4|\xbf\xce\xbc\xfe\xb2\xa5\xb7\xc5";

// Holds a copy of the last message, because the memory behind lpData is valid only while the
// message is being handled.
struct Received {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    std::string bytes;
    int count = 0;
};
// Global because a window procedure gets no pointer of the test's; each new PlayerLikeWindow
// resets it.
Received received;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(window, message, wParam, lParam);
    const auto* copyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    received.dwData = copyData->dwData;
    received.cbData = copyData->cbData;
    received.bytes.assign(static_cast<const char*>(copyData->lpData), copyData->cbData);
    ++received.count;
    // The sender gets this value as the result of its send; TRUE says that the record was taken.
    return TRUE;
}

// A plain window of the system with the player's title, as a player built elsewhere has.
class PlayerLikeWindow {
public:
    PlayerLikeWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"QvlTestPlayerWindow";
        // The class stays registered after the window is gone. For later objects this call fails
        // without harm, and the first registration serves them.
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, platform::windows::widen(kTitle).c_str(),
                                  WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        received = {};
    }
    // A window can be destroyed only by the thread that created it, so the object has to live and
    // die on one thread.
    ~PlayerLikeWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(WindowChannelCopyData, ThePlayTextReachesAWindowOfThePlayersTitleWithItsZeroCounted) {
    PlayerLikeWindow player;
    ASSERT_NE(player.get(), nullptr);
    ASSERT_TRUE(platform::windowExists(kTitle));

    std::atomic<bool> returned = false;
    // Not atomic: the sender thread writes it, and this thread reads it only after the join.
    platform::SendResult result = platform::SendResult::NoWindow;
    std::thread sender([&] {
        result = platform::sendCopyData(
            kTitle, {player_contract::PlayTextRecordKind, player_contract::recordDataOfPlayText(kPlayText)});
        returned = true;
    });
    // The window lives on this thread, so the message is handled only while this loop pumps;
    // joining at once would leave the send unanswered.
    EXPECT_TRUE(testsystem::serveEventsUntil([&] { return returned.load(); }));
    sender.join();

    EXPECT_EQ(result, platform::SendResult::Delivered);
    EXPECT_EQ(received.count, 1);
    EXPECT_EQ(received.dwData, player_contract::PlayTextRecordKind);
    // The terminating zero travels as part of the data, hence one byte more than the text.
    EXPECT_EQ(received.cbData, kPlayText.size() + 1);
    EXPECT_EQ(received.bytes, kPlayText + '\0');
}

TEST(WindowChannelCopyData, AReceiverThatStoppedTakingMessagesDoesNotHoldTheSender) {
    // A manual-reset event stays set, so the receiver gets through whether or not it is already
    // waiting.
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> window = nullptr;
    std::thread receiver([&] {
        PlayerLikeWindow player;
        window = player.get();
        // Blocks without pumping messages, which is what makes the window count as hung.
        WaitForSingleObject(release, INFINITE);
    });
    // The system counts a window as hung once its thread has taken no message for a while.
    const bool hung = testsystem::serveEventsUntil([&] { return window && IsHungAppWindow(window); });

    std::atomic<bool> returned = false;
    platform::SendResult result = platform::SendResult::NoWindow;
    std::thread sender([&] {
        result = platform::sendCopyData(kTitle, {0, "x"});
        returned = true;
    });
    // Well past the sender's own wait, which releases it where the system does not see the hang.
    const bool released =
        testsystem::serveEventsUntil([&] { return returned.load(); }, std::chrono::seconds(60));
    // Both threads are let go and joined before the first ASSERT: that returns from the test on
    // failure, and destroying a thread that is still joinable ends the program.
    SetEvent(release);
    receiver.join();
    sender.join();
    CloseHandle(release);

    ASSERT_TRUE(hung);
    EXPECT_TRUE(released);
    // The window never answered, yet the send has to report the record as delivered.
    EXPECT_EQ(result, platform::SendResult::Delivered);
}

TEST(WindowChannelCopyData, TheReceiverIsAHiddenTopLevelWindowThatTakesASystemSendersRecord) {
    std::vector<platform::CopyDataRecord> records;
    platform::CopyDataReceiver receiver(
        kTitle, [&](const platform::CopyDataRecord& record) { records.push_back(record); });
    ASSERT_TRUE(receiver.isListening());
    const HWND window = FindWindowW(nullptr, platform::windows::widen(kTitle).c_str());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(platform::windowChannelName(kTitle), std::filesystem::path(platform::windows::widen(kTitle)));

    std::string data = player_contract::recordDataOfPlayText(kPlayText);
    // The kind 7 is arbitrary; it has to come out of the receiver unchanged.
    COPYDATASTRUCT copyData{7, static_cast<DWORD>(data.size()), data.data()};
    // Sent from this thread, the system calls the window procedure at once.
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copyData)), TRUE);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].dwData, 7u);
    EXPECT_EQ(records[0].data, kPlayText + '\0');
}

TEST(WindowChannelCopyData, AWindowOfTheTitleMadeElsewhereKeepsTheReceiverFromListening) {
    PlayerLikeWindow player;
    platform::CopyDataReceiver receiver(kTitle, [](const platform::CopyDataRecord&) {});
    EXPECT_FALSE(receiver.isListening());
}

} // namespace
