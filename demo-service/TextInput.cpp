/*
 * Stateless helpers that check or reshape text. sequenceLength does no checking of its own, so its
 * answer holds only for lead bytes of text that isValidUtf8 accepts.
 */
#include "TextInput.h"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace demo::text {

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length;
        char32_t code;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E4 B8 AD goes from 4 to 0x138 to 0x4E2D.
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::size_t sequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

std::string_view trimmed(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative and trimmed
    // away.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> compactDate(std::string_view text) {
    // The shortest accepted form, such as "2024/3/5", has 8 characters; testing the size first
    // also keeps text[4] in range.
    if (text.size() < 8 || (text[4] != '-' && text[4] != '/')) return std::nullopt;
    const char separator = text[4];
    int parts[3];
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const int widths[3][2] = {{4, 4}, {1, 2}, {1, 2}};
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            if (at == end || *at != separator) return std::nullopt;
            ++at;
        }
        // from_chars would accept a minus sign, so a digit is required first.
        if (at == end || *at < '0' || *at > '9') return std::nullopt;
        auto [next, ec] = std::from_chars(at, end, parts[part]);
        if (ec != std::errc{} || next - at < widths[part][0] || next - at > widths[part][1])
            return std::nullopt;
        at = next;
    }
    if (at != end) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{parts[0]},
                                           std::chrono::month{static_cast<unsigned>(parts[1])},
                                           std::chrono::day{static_cast<unsigned>(parts[2])}};
    // Refuses days the calendar lacks, such as 2023-02-29.
    if (!date.ok()) return std::nullopt;
    char compact[9];
    // Pads month and day, so "2024/3/5" gives "20240305".
    std::snprintf(compact, sizeof compact, "%04d%02d%02d", parts[0], parts[1], parts[2]);
    return std::string(compact);
}

} // namespace demo::text
