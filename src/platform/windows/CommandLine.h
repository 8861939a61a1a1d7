#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A Windows program gets one command line and splits it itself, almost always by the rules of
// CommandLineToArgvW (which the C runtime's start-up follows); these build the line those rules split back.
namespace platform::windows {

// The program in double quotes (a file name holds no quote), then each argument (UTF-8) one blank apart: bare
// when it has no blank and no quote, else in double quotes, with the backslashes before a quote or the
// closing quote doubled and every quote escaped.
std::wstring commandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace platform::windows
