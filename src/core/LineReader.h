#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Puts up to `capacity` bytes of the input into `buffer` and returns their count, 0 at the end of the input.
// Throws when reading fails.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;

// Reads its input line by line in fixed memory, so that a huge or binary file costs no more than a small one:
// each line keeps at most kHeadLimit bytes, and the rest of an overlong line is passed over or handed on.
class LineReader {
public:
    static constexpr std::size_t kHeadLimit = 64 * 1024;

    explicit LineReader(ByteSource source) : source_(std::move(source)), buffer_(new char[kBufferSize]) {}

    // Moves to the next line, dropping what is left of the current one; false at the end of the input.
    // Whatever the source throws passes through.
    bool next();

    // The line without its "\n" (a "\r" before it stays), cut to kHeadLimit bytes.
    std::string_view head() const { return head_; }
    // Whether the head is the whole line.
    bool complete() const { return complete_; }
    // Whether the line ended in "\n" (the last line of a file may not); known once the line is complete.
    bool endedWithNewline() const { return newline_; }

    // Hands the bytes of the line after its head to `sink`, in pieces, without the "\n".
    void forwardRest(const std::function<void(std::string_view)>& sink);

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    bool fill();

    ByteSource source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t length_ = 0;
    std::string head_;
    bool complete_ = true;
    bool newline_ = false;
};
