#pragma once

#include <filesystem>
#include <string>

// The entry that makes the system start the client, minimised, when a user logs on.
namespace platform {

// Where an entry applies: to every user of the machine (Windows: the Run key of HKEY_LOCAL_MACHINE; Linux:
// the autostart folder under the first $XDG_CONFIG_DIRS entry, default /etc/xdg) or to the current user only
// (Windows: the Run key of HKEY_CURRENT_USER; Linux: the autostart folder under $XDG_CONFIG_HOME).
enum class AutostartScope { MachineWide, PerUser };

struct AutostartEntry {
    AutostartScope scope;
    // The program's file name without directory (UTF-8), which names the entry.
    std::string name;
    // Where the entry is kept: the desktop file (Linux) or the Run key (Windows).
    std::filesystem::path location;
};

AutostartEntry autostartEntry(const std::filesystem::path& programPath, AutostartScope scope);

// True when the entry is in its place.
bool autostartEntryExists(const AutostartEntry& entry);

// The command the log-on runs (UTF-8): the program's full path in double quotes, one blank and "Minimize", in
// the form the entry stores it, so that exactly this program starts with exactly that one argument whatever
// characters the path holds.
std::string autostartCommand(const std::filesystem::path& programPath);

// On: writes the machine-wide entry when this user may, else the per-user one, and removes an entry of the
// other scope so the program is not started twice. On Windows the entry is the per-user one also when users
// other than the system and the administrators may change the program file or its folder, as every user's
// log-on would run what they put there. Off: removes both; a missing entry is no error.
// Returns false, reporting nothing, when no place could be opened for the entry (on) or an entry could not be
// removed (off). Throws std::runtime_error("Failed to set data for '<name>'") when a place opened but the
// entry could not be written.
bool setAutostart(const std::filesystem::path& programPath, bool on);

} // namespace platform
