/*
 * Reads the fixed version block from a program file's resources and gives it as four dotted
 * numbers; a failure at any step yields one placeholder text instead of an error.
 */
#include "platform/ProgramVersion.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace platform {
namespace {

// Four 16-bit maxima make the longest text the format can give, so this array's size also fits the
// result buffer.
constexpr char kUnknownVersion[] = "65535.65535.65535.65535";

} // namespace

std::string programFileVersion(const std::filesystem::path& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return kUnknownVersion;
    std::vector<unsigned char> info(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return kUnknownVersion;
    void* found = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(info.data(), L"\\", &found, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return kUnknownVersion;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    if (fixed->dwSignature != VS_FFI_SIGNATURE) return kUnknownVersion;
    char text[sizeof kUnknownVersion];
    // Each 32-bit half holds two parts: 0x00020005 in the upper one starts the text with 2.5.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
                  LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                  LOWORD(fixed->dwFileVersionLS));
    return text;
}

} // namespace platform
