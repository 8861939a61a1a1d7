/*
 * Checks command line quoting by a round trip: each argument is quoted into a line, and the
 * system's own parser must split it back unchanged.
 */
#include "platform/windows/CommandLine.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace {

// The words the system's own splitter finds in `line`.
std::vector<std::wstring> splitBySystem(const std::wstring& line) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(line.c_str(), &count);
    if (!words) return {};
    // The words are copied out first, since the array and its strings are one block that a single
    // LocalFree releases.
    std::vector<std::wstring> result(words, words + count);
    LocalFree(words);
    return result;
}

class CommandLineQuoting : public testing::TestWithParam<const char*> {};

TEST_P(CommandLineQuoting, TheSystemSplitsTheArgumentBackWhole) {
    const std::string argument = GetParam();
    const std::filesystem::path program = L"C:\\Program Files\\Quorvel\\qvlPlay.exe";
    // The trailing word exposes bad quoting at the argument's end. In "trailing blank \" an
    // undoubled backslash would escape the closing quote and pull "next" into the argument, giving
    // two words instead of three.
    const std::vector<std::wstring> words =
        splitBySystem(platform::windows::commandLine(program, {argument, "next"}));
    ASSERT_EQ(words.size(), 3u) << argument;
    EXPECT_EQ(words[0], program.wstring());
    EXPECT_EQ(words[1], platform::windows::widen(argument));
    EXPECT_EQ(words[2], L"next");
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineQuoting,
                         testing::Values("", "plain", "two words", "http://127.0.0.1:8080/l/01.mp4|课件 播放",
                                         "say \"hi\"", "\"", "\"\"", "a\\b", "a\\\\b", "trailing\\",
                                         "trailing blank \\", "trailing two\\\\", "\\\"", "a\\\\\"b",
                                         "\\\\server\\share\\", "tab\there", "new\nline", " ", "-x",
                                         "%PATH% ^& | < > ( )"));

} // namespace
