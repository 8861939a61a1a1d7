#include "platform/Paths.h"

#include <cstdlib>

namespace platform {
namespace {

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

std::filesystem::path dataDirectory() {
    return fromEnvironment("XDG_DATA_HOME", homeDirectory() / ".local/share");
}

std::filesystem::path temporaryDirectory() {
    return fromEnvironment("TMPDIR", "/tmp");
}

std::filesystem::path runtimeDirectory() {
    return fromEnvironment("XDG_RUNTIME_DIR", temporaryDirectory());
}

} // namespace platform
