#pragma once

#include "core/ProfileRules.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A profile file on disk, read and written one key at a time by the rules of core/ProfileRules.h.
namespace profile {

// A file the system refused to write: "Unable to write to <file>".
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& filePath) : std::runtime_error("Unable to write to " + filePath) {}
};

// The value of `key` in `section`, cut to kMaxValueLength; nullopt when the file, the section or the key is
// missing or the file cannot be read. Never throws: a binary or huge file reads as whatever lines it holds.
std::optional<std::string> readValue(const std::filesystem::path& filePath, std::string_view section,
                                     std::string_view key);

// Sets `key` in `section`, creating the file, the section or the key as needed and keeping every other line.
// The new content replaces the old file in one step (platform/FileReplacement.h), so a crash or a second
// writer never leaves a torn file; a file kept behind a symbolic link is rewritten where the link points, and
// keeps its permissions. Throws WriteError("Unable to write to <file>") when the system refuses.
void writeValue(const std::filesystem::path& filePath, std::string_view section, std::string_view key,
                std::string_view value);

} // namespace profile
