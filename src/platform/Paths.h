#pragma once

#include <filesystem>
#include <optional>

// Where this system keeps things. Found anew on every call (on Linux through the usual environment variables,
// so a test isolates itself by pointing them at folders of its own; on Windows through the system's calls).
namespace platform {

// The folder of the settings file: $XDG_CONFIG_HOME, else ~/.config; on Windows the Windows directory.
std::filesystem::path settingsDirectory();

// The folder of this user's own copy of the settings file, for where the system refuses writes to
// settingsDirectory() (a standard Windows user may not write the Windows directory): on Windows the local
// application data folder's "Quorvel"; nullopt where settingsDirectory() is the user's own already.
std::optional<std::filesystem::path> userSettingsDirectory();

// The folder of per-user program data: $XDG_DATA_HOME, else ~/.local/share; on Windows the local application
// data folder.
std::filesystem::path dataDirectory();

// The system's temporary folder as the system reports it, untrimmed: $TMPDIR unless blank, else /tmp; on
// Windows what GetTempPathW gives.
std::filesystem::path temporaryDirectory();

// The folder for per-user runtime objects such as local sockets and locks: $XDG_RUNTIME_DIR, else a folder
// "qvl-runtime-<uid>" in the temporary folder, made with mode 0700 and used only while it is a folder of this
// user's that no one else may enter (std::system_error otherwise); on Windows the local application data
// folder.
std::filesystem::path runtimeDirectory();

} // namespace platform
