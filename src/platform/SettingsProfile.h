#pragma once

#include "platform/ProfileFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace profile {

// The settings file: a profile file in platform::settingsDirectory(), shared by every user of the machine,
// and where the system refuses this user's writes there (a standard Windows user may not write the Windows
// directory), this user's own copy in platform::userSettingsDirectory(). The copy holds the keys this user
// wrote; it is read first, and once it exists it takes every write, so a value read is always the one last
// written. Keys only the shared file holds (an installer wrote them there) are read from it still. Where the
// system has no per-user place (Linux: the settings folder is the user's own), only the shared file exists.
class SettingsProfile {
public:
    // The file `fileName` in this system's settings folders.
    explicit SettingsProfile(std::string_view fileName);
    // `userFile`: nullopt where the shared file is the user's own.
    SettingsProfile(std::filesystem::path sharedFile, std::optional<std::filesystem::path> userFile);

    std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
    // Throws WriteError naming the file that refused last.
    void writeValue(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::filesystem::path sharedFile_;
    std::optional<std::filesystem::path> userFile_;
};

} // namespace profile
