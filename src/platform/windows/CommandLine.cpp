/*
 * Builds a Windows command line from a program path and UTF-8 arguments, quoting each argument
 * only where splitting would otherwise change it.
 */
#include "platform/windows/CommandLine.h"

#include "platform/windows/WideText.h"

#include <string_view>

namespace platform::windows {
namespace {

std::wstring quotedArgument(std::wstring_view argument) {
    // An empty argument needs quotes, or it would vanish from the line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted(1, L'"');
    // Length of the backslash run not yet written; the character after it decides how many go out.
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are plain text unless a quote follows them.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

} // namespace

std::wstring commandLine(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::wstring line = L'"' + program.wstring() + L'"';
    for (const std::string& argument : arguments)
        line += L' ' + quotedArgument(widen(argument));
    return line;
}

} // namespace platform::windows
