#pragma once

#include <string>
#include <string_view>

// The interface speaks UTF-8; the system's wide-character calls speak UTF-16.
namespace platform::windows {

// Ill-formed UTF-8 becomes U+FFFD, as the system's own conversion makes it.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

} // namespace platform::windows
