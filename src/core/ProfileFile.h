#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// An INI ("profile") file read and written one key at a time, with the rules of the classic profile-string
// functions: "[section]" headers and "key=value" lines, keys and sections compared without regard to ASCII
// letter case, blanks around keys and values ignored, the first of duplicate keys wins, text kept as GBK
// bytes.
namespace profile {

// Longest value a read returns, in bytes (a buffer of 2048 with its terminating zero).
inline constexpr std::size_t kMaxValueLength = 2047;

// A file the system refused to write: "Unable to write to <file>".
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& filePath) : std::runtime_error("Unable to write to " + filePath) {}
};

// The value of `key` in `section`, cut to kMaxValueLength; nullopt when the file, the section or the key is
// missing or the file cannot be read. Never throws: a binary or huge file reads as whatever lines it holds.
std::optional<std::string> readValue(const std::string& filePath, std::string_view section,
                                     std::string_view key);

// Sets `key` in `section`, creating the file, the section or the key as needed and keeping every other line.
// The new content goes to a temporary file beside it that is flushed to disk and renamed over the old file,
// so a crash or a second writer never leaves a torn file. Throws WriteError when the system refuses.
void writeValue(const std::string& filePath, std::string_view section, std::string_view key,
                std::string_view value);

} // namespace profile
