/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first, given no buffer,
 * measures the result, and the second fills a string of that size.
 */
#include "WideText.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace platform::windows {
namespace {

int checkedLength(std::size_t size) {
    // A larger size could turn negative in the cast, and -1 tells the system to look for a
    // terminating zero.
    if (size > INT_MAX) throw std::length_error("text too long for the system");
    return static_cast<int>(size);
}

} // namespace

std::wstring widen(std::string_view utf8) {
    // The system's call fails on a length of zero, so empty text is answered here.
    if (utf8.empty()) return {};
    const int length = checkedLength(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = checkedLength(utf16.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

} // namespace platform::windows
