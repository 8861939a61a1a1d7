#pragma once

#include <filesystem>

// Where this system keeps things. Found anew on every call through the usual environment variables, so a
// test isolates itself by pointing them at folders of its own.
namespace platform {

// The folder of the settings file ($XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path settingsDirectory();

// The folder of per-user program data ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path dataDirectory();

// The system's temporary folder as the system reports it ($TMPDIR unless blank, else /tmp), untrimmed.
std::filesystem::path temporaryDirectory();

// The folder for per-user runtime objects such as local sockets ($XDG_RUNTIME_DIR, else the temporary
// folder).
std::filesystem::path runtimeDirectory();

} // namespace platform
