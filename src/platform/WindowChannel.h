#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// A small message channel between programs of the same user, addressed by a main window's title (UTF-8): one
// side registers the title and receives copy-data records, the other finds the title and sends a record,
// waiting until the receiver has handled it.
namespace platform {

struct CopyDataRecord {
    std::uint64_t dwData = 0;
    // The bytes as sent, a text's terminating zero included; cbData is data.size().
    std::string data;
};

// True when a receiver is registered under `title`.
bool windowExists(const std::string& title);

enum class SendResult { Delivered, NoWindow };

// Sends `record` to the receiver registered under `title` and returns once it has handled the record. A
// receiver that stays silent for half a minute counts as having had it, so a hung peer cannot block the
// caller forever. Blocks the calling thread, so it must not be the thread that serves the receiver.
SendResult sendCopyData(const std::string& title, const CopyDataRecord& record);

// Where the channel of `title` lives on this system: the path of the local socket (Linux; std::system_error
// when the runtime folder is not this user's own, and then no channel is offered or found), the window title
// itself (Windows).
std::filesystem::path windowChannelName(const std::string& title);

// Registers `title` unless a live receiver already holds it; isListening() tells which. Records are handed to
// `onReceived` on the thread that made the receiver, from that thread's event loop, which must run for
// records to arrive (Linux: a Qt application object exists and the thread runs its Qt event loop; Windows:
// the thread pumps its window messages). The sender is released once `onReceived` has returned. Must be
// destroyed on the thread that made it.
class CopyDataReceiver {
public:
    using Handler = std::function<void(const CopyDataRecord&)>;

    CopyDataReceiver(const std::string& title, Handler onReceived);
    ~CopyDataReceiver();
    CopyDataReceiver(const CopyDataReceiver&) = delete;
    CopyDataReceiver& operator=(const CopyDataReceiver&) = delete;

    bool isListening() const;

private:
    class Backend;
    std::unique_ptr<Backend> backend_;
};

} // namespace platform
