#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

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
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    if (session != nullptr && *session != '\0') return session;
    // The temporary folder is shared, and any user can make a folder of this name first: it is used only when
    // it is this user's own and nobody else's to enter.
    const std::filesystem::path folder =
        temporaryDirectory() / ("qvl-runtime-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), "make runtime folder");
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        throw std::system_error(errno, std::generic_category(), "runtime folder");
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        throw std::system_error(EACCES, std::generic_category(), "runtime folder not this user's own");
    return folder;
}

} // namespace platform
