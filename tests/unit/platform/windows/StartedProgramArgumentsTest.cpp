#include "TestSystem.h"
#include "platform/Desktop.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace {

// Set for the started copy of this program: the file it writes its arguments to.
constexpr wchar_t kEchoVariable[] = L"QVL_ECHO_ARGUMENTS_TO";
// The started copy runs only the echo below: its first two arguments say so.
const std::vector<std::string> kEchoFlags = {"--gtest_filter=StartedProgram.DISABLED_EchoArguments",
                                             "--gtest_also_run_disabled_tests"};

// Runs only in the started copy: writes the words its command line splits into after the program and the
// flags, each followed by a zero byte, to a file that appears whole.
TEST(StartedProgram, DISABLED_EchoArguments) {
    wchar_t file[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(kEchoVariable, file, MAX_PATH), 0u);
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    ASSERT_NE(words, nullptr);
    std::string content;
    for (int i = 1 + static_cast<int>(kEchoFlags.size()); i < count; ++i)
        content += platform::windows::narrow(words[i]) + '\0';
    LocalFree(words);
    const std::filesystem::path target(file);
    writeFile(target.wstring() + L".part", content);
    std::filesystem::rename(target.wstring() + L".part", target);
}

TEST(StartedProgram, GetsEachArgumentWhole) {
    const std::vector<std::string> hard = {
        "http://127.0.0.1:8080/l/01.mp4|课件 \"播放\"", "", "trailing blank \\", "a\\\\\"b", " ", "-x"};
    TempFolder folder;
    const std::filesystem::path echo = folder.file("arguments");
    std::vector<std::string> arguments = kEchoFlags;
    arguments.insert(arguments.end(), hard.begin(), hard.end());

    SetEnvironmentVariableW(kEchoVariable, echo.wstring().c_str());
    const bool started = platform::desktop().startProgram(testsystem::thisProgram(), arguments);
    SetEnvironmentVariableW(kEchoVariable, nullptr);
    ASSERT_TRUE(started);
    ASSERT_TRUE(testsystem::serveEventsUntil([&] { return std::filesystem::exists(echo); }));

    std::vector<std::string> received;
    const std::string content = readFile(echo);
    for (std::size_t start = 0, end; (end = content.find('\0', start)) != std::string::npos; start = end + 1)
        received.push_back(content.substr(start, end - start));
    EXPECT_EQ(received, hard);
}

} // namespace
