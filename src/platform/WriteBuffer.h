#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Gathers the small writes of a file written piece by piece into blocks, so the system is asked once per
// 64 KiB rather than once per piece. A piece as large as a block goes straight through.
class WriteBuffer {
public:
    // `writeAll` writes its bytes whole or throws.
    explicit WriteBuffer(std::function<void(std::string_view)> writeAll) : writeAll_(std::move(writeAll)) {
        buffer_.reserve(kBlockSize);
    }

    void write(std::string_view bytes) {
        if (buffer_.size() + bytes.size() > kBlockSize) flush();
        if (bytes.size() >= kBlockSize)
            writeAll_(bytes);
        else
            buffer_.append(bytes);
    }

    void flush() {
        if (buffer_.empty()) return;
        writeAll_(buffer_);
        buffer_.clear();
    }

private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::function<void(std::string_view)> writeAll_;
    std::string buffer_;
};

} // namespace platform
