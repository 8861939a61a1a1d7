#pragma once

#include <string>
#include <string_view>
#include <vector>

// The programs that the system's processes run, for telling whether some program is already running.
namespace platform {

// The program path of every process that runs as the current user and can be looked at;
// other processes are left out silently.
std::vector<std::string> runningProgramPaths();

// True when `executable` names a program file called `fileName`: its file-name part (after the last "/", "\"
// or drive colon) or the whole text equals `fileName`, with the letters a to z compared in upper case only.
bool programNameMatches(std::string_view executable, std::string_view fileName);

// The file name of the program called `stem` on this system: "qvlPlay.exe" on Windows, "qvlPlay" on Linux.
std::string programFileName(std::string_view stem);

} // namespace platform
