#pragma once

#include <string_view>

// Byte-level text helpers shared by the readers of packets and settings files.
namespace ascii {

// The blanks of these formats: every byte from 1 to 32.
inline bool isBlank(char c) {
    return static_cast<unsigned char>(c) - 1u < 32u;
}

// Without leading and trailing bytes of code 32 or less (NUL included).
inline std::string_view trimmedView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Compares ignoring the case of ASCII letters; other bytes, GBK ones included, must be equal.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace ascii
