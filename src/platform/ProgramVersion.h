#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The version a program file carries, as "%d.%d.%d.%d"; a file without one, or one that cannot be read, gives
// "65535.65535.65535.65535". The build embeds it in each program: an ELF note on Linux (its layout is in
// cmake/QvlVersion.cmake), the version resource on Windows.
std::string programFileVersion(const std::filesystem::path& path);

} // namespace platform
