#include "platform/ProfileFile.h"

#include "platform/FileReplacement.h"
#include "platform/InputFile.h"

#include <system_error>

namespace profile {
namespace {

ByteSource sourceOf(platform::InputFile& file) {
    return [&file](char* buffer, std::size_t capacity) { return file.read(buffer, capacity); };
}

// The file as it is, or nullopt when there is none yet.
std::optional<platform::InputFile> openExisting(const std::filesystem::path& path) {
    try {
        return std::optional<platform::InputFile>(std::in_place, path);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory) return std::nullopt;
        throw;
    }
}

// A settings file kept behind a symbolic link is rewritten where the link points, so the link survives.
std::filesystem::path resolvedTarget(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    return error ? path : target;
}

} // namespace

std::optional<std::string> readValue(const std::filesystem::path& filePath, std::string_view section,
                                     std::string_view key) {
    try {
        platform::InputFile file(filePath);
        return findValue(sourceOf(file), section, key);
    } catch (const std::exception&) {
        // A file that cannot be read holds no value.
    }
    return std::nullopt;
}

void writeValue(const std::filesystem::path& filePath, std::string_view section, std::string_view key,
                std::string_view value) {
    try {
        const std::filesystem::path target = resolvedTarget(filePath);
        platform::FileReplacement replacement(target);
        std::optional<platform::InputFile> old = openExisting(target);
        if (old) replacement.setPermissions(old->permissions());
        rewrite(
            old ? sourceOf(*old) : ByteSource(), [&](std::string_view bytes) { replacement.write(bytes); },
            section, key, value);
        // Windows puts no file over one that is still open.
        old.reset();
        replacement.commit();
    } catch (const std::exception&) {
        throw WriteError(filePath.string());
    }
}

} // namespace profile
