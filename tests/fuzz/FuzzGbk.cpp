// GBK and UTF-8 conversions of arbitrary bytes, and cuts that never split a character.
#include "core/GbkText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string utf8 = gbk::toUtf8(bytes);
    if (!gbk::isValidUtf8(utf8)) __builtin_trap();
    // Text that came from UTF-8 is well-formed GBK, and so is every cut of it.
    std::string back = gbk::fromUtf8(utf8);
    if (gbk::fromUtf8(gbk::toUtf8(back)) != back) __builtin_trap();
    for (std::size_t capacity : {std::size_t(0), std::size_t(1), std::size_t(10), std::size_t(150)}) {
        std::string cut = gbk::cutToCapacity(back, capacity);
        if (cut.size() > capacity || back.compare(0, cut.size(), cut) != 0) __builtin_trap();
        if (gbk::fromUtf8(gbk::toUtf8(cut)) != cut) __builtin_trap();
    }
    std::string fromAny = gbk::fromUtf8(bytes);
    gbk::trimmed(fromAny);
    return 0;
}
