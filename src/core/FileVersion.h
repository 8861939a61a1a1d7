#pragma once

#include <string>

// The version a program file carries, as "%d.%d.%d.%d". The build embeds it in each program as an ELF note
// (section ".note.qvl.version", owner "QVL", type 1, two 32-bit words MS and LS); a file without it, or one
// that cannot be read, gives "65535.65535.65535.65535".
std::string ReadFileVersion(const std::string& path);
