#include "platform/Paths.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace platform {
namespace {

// A call that fills a buffer of a given size and returns the length it needs (with its terminating zero when
// the buffer was too small), 0 on failure.
template <typename Call> std::wstring filledBy(Call call) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length);
    }
}

std::filesystem::path localAppData() {
    PWSTR found = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &found))) folder = found;
    ::CoTaskMemFree(found);
    return folder.empty() ? temporaryDirectory() : folder;
}

} // namespace

std::filesystem::path settingsDirectory() {
    return filledBy([](wchar_t* buffer, UINT size) { return ::GetWindowsDirectoryW(buffer, size); });
}

std::optional<std::filesystem::path> userSettingsDirectory() {
    return localAppData() / L"Quorvel";
}

std::filesystem::path dataDirectory() {
    return localAppData();
}

std::filesystem::path temporaryDirectory() {
    return filledBy([](wchar_t* buffer, UINT size) { return ::GetTempPathW(size, buffer); });
}

std::filesystem::path runtimeDirectory() {
    return localAppData();
}

} // namespace platform
