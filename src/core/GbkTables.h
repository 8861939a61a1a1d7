#pragma once

#include <cstddef>
#include <cstdint>

// Lookup tables between GBK and Unicode, filled once from the table compiled into the program, so that
// converting a character costs one array read and no iconv call, and any thread may use them.
namespace gbk::detail {

struct Tables {
    // GBK code of each code point of the Basic Multilingual Plane: 0 when GBK lacks it, a value below
    // 0x100 for a single byte, lead << 8 | trail for a double-byte character.
    std::uint16_t fromUnicode[0x10000];
    // Code point of each GBK byte pair lead << 8 | trail, and of each single byte 0x80..0xFF at index
    // byte; 0 where the bytes are no GBK character.
    std::uint16_t toUnicode[0x10000];
};

const Tables& tables();

inline constexpr char kMissingCharacter = '?';

// Writes the GBK form of a code point of 0x80 or above at `out` ("?" when GBK lacks it) and returns the
// position after it: never more than two bytes.
inline char* putGbk(char* out, char32_t codePoint, const Tables& t) {
    const std::uint16_t code = codePoint < 0x10000 ? t.fromUnicode[codePoint] : 0;
    if (code == 0) {
        *out++ = kMissingCharacter;
    } else if (code < 0x100) {
        *out++ = static_cast<char>(code);
    } else {
        *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
    }
    return out;
}

// Writes the UTF-8 form of a valid code point at `out` and returns the position after it.
inline char* putUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Length of the well-formed UTF-8 sequence at `p` (at most `available` bytes), 0 when there is none.
// On success `codePoint` receives its value. Three-byte sequences, the form of Chinese text, come first.
inline int decodeUtf8(const unsigned char* p, std::size_t available, char32_t& codePoint) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        codePoint = b0;
        return 1;
    }
    auto continuation = [&](std::size_t i) { return i < available && (p[i] & 0xC0) == 0x80; };
    if ((b0 & 0xF0) == 0xE0) {
        if (available < 3 || ((p[1] & 0xC0) != 0x80) | ((p[2] & 0xC0) != 0x80)) return 0;
        const char32_t c = (char32_t(b0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (c < 0x800 || (c & 0xF800) == 0xD800) return 0;
        codePoint = c;
        return 3;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (!continuation(1)) return 0;
        codePoint = (char32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        const char32_t c = (char32_t(b0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                           (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF) return 0;
        codePoint = c;
        return 4;
    }
    return 0;
}

} // namespace gbk::detail
