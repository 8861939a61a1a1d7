/*
 * Compares program names as plain text, folding only ASCII letters, so the locale has no effect.
 */
#include "platform/ProcessList.h"

#include <algorithm>

namespace platform {
namespace {

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalInAsciiUpperCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

} // namespace

bool programNameMatches(std::string_view executable, std::string_view fileName) {
    // Both slashes and the colon separate on every system: "C:\a\B.exe" gives "B.exe", and a
    // trailing separator gives an empty part.
    const std::size_t separator = executable.find_last_of("/\\:");
    const std::string_view filePart =
        separator == std::string_view::npos ? executable : executable.substr(separator + 1);
    return equalInAsciiUpperCase(filePart, fileName) || equalInAsciiUpperCase(executable, fileName);
}

} // namespace platform
