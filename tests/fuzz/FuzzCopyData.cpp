// Any bytes a peer sends over the window channel, arriving in pieces of any size: the receiver's reading of a
// record never reads outside what arrived, finds a record only in a frame of exactly its stated size, and the
// record it finds makes that same frame again.
#include "platform/linux/CopyDataFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace platform::copydata;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte sets the size of the pieces the rest arrives in.
    const std::size_t piece = data[0] + 1u;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string arrived;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        arrived += bytes.substr(at, piece);
        const Gathered state = gathered(arrived);
        if (state == Gathered::Broken) return 0;
        if (state == Gathered::Whole) {
            const platform::CopyDataRecord record = recordOf(arrived);
            if (record.data.size() > kLargestRecord || frameOf(record) != arrived) __builtin_trap();
            return 0;
        }
    }
    return 0;
}
