#pragma once

#include "platform/WindowChannel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a copy-data record travels over the local socket: dwData (8 bytes), cbData (4 bytes), both
// little-endian, then cbData bytes; one record per connection.
namespace platform::copydata {

constexpr std::size_t kHeaderSize = 12;
// A receiver takes no record larger than this from a peer.
constexpr std::uint32_t kLargestRecord = 1024 * 1024;

std::string frameOf(const CopyDataRecord& record);

// What the bytes a receiver has gathered from one connection hold so far.
enum class Gathered { Partial, Whole, Broken };
Gathered gathered(std::string_view bytes);

// The record of a frame that gathered() finds Whole.
CopyDataRecord recordOf(std::string_view frame);

} // namespace platform::copydata
