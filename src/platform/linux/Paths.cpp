/*
 * Picks the folders for settings, data, temporary and runtime files from environment variables,
 * with fallbacks. Settings and data fall back to places below the home directory, and runtime
 * files to the temporary folder. Nothing is created here, nor checked for existence.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// A variable that is set but empty counts as unset.
std::filesystem::path fromEnvironment(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : fallback;
}

std::filesystem::path homeDirectory() {
    return fromEnvironment("HOME", "/");
}

} // namespace

std::filesystem::path settingsDirectory() {
    return fromEnvironment("XDG_CONFIG_HOME", homeDirectory() / ".config");
}

std::optional<std::filesystem::path> userSettingsDirectory() {
    return std::nullopt;
}

std::filesystem::path dataDirectory() {
    return fromEnvironment("XDG_DATA_HOME", homeDirectory() / ".local/share");
}

std::filesystem::path temporaryDirectory() {
    // A TMPDIR of blanks names no folder, as an empty one does.
    const char* reported = std::getenv("TMPDIR");
    // Blanks matter only when there is nothing else; a value with a real path is used untrimmed.
    const bool blank = reported == nullptr ||
                       std::string_view(reported).find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
    return blank ? std::filesystem::path("/tmp") : std::filesystem::path(reported);
}

std::filesystem::path runtimeDirectory() {
    return fromEnvironment("XDG_RUNTIME_DIR", temporaryDirectory());
}

} // namespace platform
