// Writes the GBK to Unicode table that the client carries, read from the system's iconv: the code point of
// each single byte 0x80..0xFF, then of each byte pair with a lead byte 0x81..0xFE and a trail byte
// 0x40..0xFE, as 16-bit little-endian numbers, 0 where the bytes are no GBK character.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// The code point of `bytes`, or 0 when iconv reads them as no single character of the Basic Multilingual
// Plane.
std::uint16_t codePointOf(iconv_t fromGbk, const char* bytes, std::size_t length) {
    char* in = const_cast<char*>(bytes);
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(fromGbk, nullptr, nullptr, nullptr, nullptr);
    if (iconv(fromGbk, &in, &length, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || length != 0 ||
        outLeft != sizeof out - 4)
        return 0;
    const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24;
    return c < 0x10000 ? static_cast<std::uint16_t>(c) : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    const iconv_t fromGbk = iconv_open("UTF-32LE", "GBK");
    if (fromGbk == reinterpret_cast<iconv_t>(-1)) {
        std::perror("iconv_open GBK");
        return 1;
    }
    std::vector<std::uint16_t> table;
    for (unsigned single = 0x80; single <= 0xFF; ++single) {
        const char byte = static_cast<char>(single);
        table.push_back(codePointOf(fromGbk, &byte, 1));
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            table.push_back(codePointOf(fromGbk, pair, 2));
        }
    }
    iconv_close(fromGbk);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    for (const std::uint16_t c : table) {
        const char le[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        out.write(le, 2);
    }
    out.close();
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
