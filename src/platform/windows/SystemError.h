#pragma once

#include <windows.h>

#include <system_error>

namespace platform::windows {

// The error of the last failed call of this thread, as std::system_error.
[[noreturn]] inline void throwLastError(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

} // namespace platform::windows
