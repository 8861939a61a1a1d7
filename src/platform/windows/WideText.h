#pragma once

#include <string>
#include <string_view>

// The interface speaks UTF-8, the system's wide-character calls UTF-16.
namespace platform {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

} // namespace platform
