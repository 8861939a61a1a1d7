/*
 * Turns names and values into one form body: encode joins the pairs, and encodeComponent converts
 * each text to UTF-8 and escapes it byte by byte with a table built at compile time.
 */
#include "FormEncoding.h"

#include "GbkText.h"

#include <array>
#include <string_view>

namespace form {
namespace {

// The punctuation that the service reads as form syntax unless it arrives as "%XX".
constexpr std::string_view kEscapedPunctuation = "!\"#$%&'*+/:<=>?[\\]^{|}~";

constexpr std::array<bool, 256> escapedBytes() {
    std::array<bool, 256> escaped{};
    for (std::size_t b = 0x80; b < 256; ++b)
        escaped[b] = true;
    for (char c : kEscapedPunctuation)
        escaped[static_cast<unsigned char>(c)] = true;
    return escaped;
}

constexpr std::array<bool, 256> kEscaped = escapedBytes();

} // namespace

std::string encodeComponent(std::string_view gbkText) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    const std::string utf8 = gbk::toUtf8(gbkText);
    std::string encoded;
    // An escaped byte takes three characters, so this covers the longest possible result.
    encoded.reserve(utf8.size() * 3);
    for (char c : utf8) {
        // A plain char can be negative and would then index outside the table.
        const auto b = static_cast<unsigned char>(c);
        if (b == ' ') {
            // A literal plus is escaped, so the two stay distinct: "a b+c" becomes "a+b%2Bc".
            encoded += '+';
        } else if (kEscaped[b]) {
            encoded += '%';
            encoded += kHexDigits[b >> 4];
            encoded += kHexDigits[b & 0xF];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string encode(const std::vector<std::string>& names, const std::vector<std::string>& values) {
    std::string body;
    // Stops at the shorter list, so neither is read past its end.
    const std::size_t count = names.size() < values.size() ? names.size() : values.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) body += '&';
        body += encodeComponent(names[i]);
        body += '=';
        body += encodeComponent(values[i]);
    }
    return body;
}

} // namespace form
