#include "platform/linux/CopyDataFrame.h"

namespace platform::copydata {
namespace {

std::uint64_t littleEndian(std::string_view bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

void appendLittleEndian(std::string& out, std::uint64_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

} // namespace

std::string frameOf(const CopyDataRecord& record) {
    std::string frame;
    frame.reserve(kHeaderSize + record.data.size());
    appendLittleEndian(frame, record.dwData, 8);
    appendLittleEndian(frame, static_cast<std::uint32_t>(record.data.size()), 4);
    return frame + record.data;
}

Gathered gathered(std::string_view bytes) {
    if (bytes.size() < kHeaderSize) return Gathered::Partial;
    const std::uint64_t cbData = littleEndian(bytes.substr(8), 4);
    if (cbData > kLargestRecord || bytes.size() > kHeaderSize + cbData) return Gathered::Broken;
    return bytes.size() == kHeaderSize + cbData ? Gathered::Whole : Gathered::Partial;
}

CopyDataRecord recordOf(std::string_view frame) {
    return {littleEndian(frame, 8), std::string(frame.substr(kHeaderSize))};
}

} // namespace platform::copydata
