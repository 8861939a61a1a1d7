#pragma once

#include "TestSystem.h"
#include "platform/WindowChannel.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline const std::string kChannelTitle = "Quorvel课件播放器";

// A 30-byte address, "|" and a four-character title in GBK, with the terminating zero.
inline std::string playTextBytes() {
    return std::string("http://127.0.0.1:8080/l/01.mp4|\xbf\xce\xbc\xfe\xb2\xa5\xb7\xc5") + '\0';
}

// The sender blocks until the receiver has handled the record, so it runs on a thread of its own while this
// thread's event loop serves the receiver.
inline platform::SendResult sendWhileServing(const platform::CopyDataRecord& record,
                                             const std::function<void()>& afterReturn = {}) {
    std::atomic<bool> returned = false;
    platform::SendResult result = platform::SendResult::NoWindow;
    std::thread sender([&] {
        result = platform::sendCopyData(kChannelTitle, record);
        if (afterReturn) afterReturn();
        returned = true;
    });
    testsystem::serveEventsUntil([&] { return returned.load(); });
    sender.join();
    return result;
}

struct Recorder {
    platform::CopyDataReceiver::Handler handler() {
        return [this](const platform::CopyDataRecord& record) {
            records.push_back(record);
            handled = true;
        };
    }
    std::vector<platform::CopyDataRecord> records;
    std::atomic<bool> handled = false;
};
