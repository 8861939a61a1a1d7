/*
 * Layers an optional per-user file over a shared one: reads look in the user's file first, and
 * writes go to the shared file until the user's file exists or the shared one refuses.
 */
#include "platform/SettingsProfile.h"

#include "platform/Paths.h"

namespace profile {
namespace {

std::optional<std::filesystem::path> userFileNamed(std::string_view fileName) {
    std::optional<std::filesystem::path> folder = platform::userSettingsDirectory();
    if (!folder) return std::nullopt;
    return *folder / fileName;
}

} // namespace

SettingsProfile::SettingsProfile(std::string_view fileName)
    : SettingsProfile(platform::settingsDirectory() / fileName, userFileNamed(fileName)) {}

SettingsProfile::SettingsProfile(std::filesystem::path sharedFile,
                                 std::optional<std::filesystem::path> userFile)
    : sharedFile_(std::move(sharedFile)), userFile_(std::move(userFile)) {}

std::optional<std::string> SettingsProfile::readValue(std::string_view section, std::string_view key) const {
    if (userFile_) {
        // A missing key or an unreadable file falls through to the shared file; a key present with
        // an empty value does not.
        if (std::optional<std::string> value = profile::readValue(*userFile_, section, key)) return value;
    }
    return profile::readValue(sharedFile_, section, key);
}

void SettingsProfile::writeValue(std::string_view section, std::string_view key,
                                 std::string_view value) const {
    std::error_code error;
    // Once the user's file exists, a value written to the shared file could be hidden by the
    // user's older one.
    if (!userFile_ || !std::filesystem::exists(*userFile_, error)) {
        try {
            profile::writeValue(sharedFile_, section, key, value);
            return;
        } catch (const WriteError&) {
            // With no user file there is no second place to try.
            if (!userFile_) throw;
        }
        // A folder that cannot be made shows up as the refused write below.
        std::filesystem::create_directories(userFile_->parent_path(), error);
    }
    profile::writeValue(*userFile_, section, key, value);
}

} // namespace profile
