#include "platform/InputFile.h"
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <system_error>

namespace {

// Opens `path` as an input file: the error it gives, or none.
std::error_code openError(const std::filesystem::path& path) {
    try {
        platform::InputFile file(path);
    } catch (const std::system_error& error) {
        return error.code();
    }
    return {};
}

// A settings path may name a device or a pipe (by mistake or by malice): reading one could block for ever or
// never end, so none reads as a file.
TEST(DeviceNames, DevicesAndPipesAreNoInputFiles) {
    const wchar_t* pipeName = L"\\\\.\\pipe\\qvl-device-names-test";
    const HANDLE pipe =
        ::CreateNamedPipeW(pipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);

    for (const std::filesystem::path& path :
         {std::filesystem::path(L"NUL"), std::filesystem::path(L"C:\\NUL"),
          std::filesystem::path(pipeName)}) {
        EXPECT_EQ(openError(path), std::errc::invalid_argument) << path;
        EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser"), std::nullopt) << path;
    }
    ::CloseHandle(pipe);
}

} // namespace
