/*
 * Splits a pulled byte stream into lines over one fixed buffer, whose unread part lies between
 * pos_ and length_. next() gathers a head, across refills if need be. At the limit it stops with
 * the rest unread, and forwardRest() has to consume that rest before another line can start.
 */
#include "LineReader.h"

#include <cstring>

bool LineReader::fill() {
    const std::size_t n = source_(buffer_.get(), kBufferSize);
    pos_ = 0;
    length_ = n;
    return n > 0;
}

bool LineReader::next() {
    if (!complete_) forwardRest(nullptr);
    head_.clear();
    newline_ = false;
    bool anyByte = false;
    for (;;) {
        // No empty line follows a final newline, but unterminated bytes at the end still count as
        // a line.
        if (pos_ == length_ && !fill()) return anyByte;
        anyByte = true;
        const char* start = buffer_.get() + pos_;
        const std::size_t available = length_ - pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t lineBytes =
            newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        const std::size_t room = kHeadLimit - head_.size();
        // Exactly 65536 bytes still fit, leaving room 0; one more byte before the newline makes
        // the line incomplete.
        if (lineBytes > room) {
            head_.append(start, room);
            pos_ += room;
            complete_ = false;
            return true;
        }
        head_.append(start, lineBytes);
        pos_ += lineBytes;
        if (newline != nullptr) {
            ++pos_;
            newline_ = true;
            return true;
        }
    }
}

void LineReader::forwardRest(const std::function<void(std::string_view)>& sink) {
    while (!complete_) {
        if (pos_ == length_ && !fill()) {
            complete_ = true;
            return;
        }
        const char* start = buffer_.get() + pos_;
        const std::size_t available = length_ - pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t bytes = newline != nullptr ? static_cast<std::size_t>(newline - start) : available;
        // The piece points into the buffer, which the next fill() overwrites, and it is empty when
        // a refill begins with the newline.
        if (sink) sink({start, bytes});
        pos_ += bytes;
        if (newline != nullptr) {
            ++pos_;
            newline_ = true;
            complete_ = true;
        }
    }
}
