#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Protection of small secrets bound to the current user, so a file copied to another user or machine
// does not reveal them.
namespace platform {

// The user's key file could not be written. Only a backend that keeps the key in a file of its own (Linux)
// raises it; Windows keeps the key with the user's profile.
class KeyFileError : public std::runtime_error {
public:
    explicit KeyFileError(std::string path)
        : std::runtime_error("cannot write " + path), path_(std::move(path)) {}
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Encrypts `plain` with the user's key (Linux: created on first use and made anew when its file holds no
// key). Throws KeyFileError when the key cannot be stored, std::runtime_error when encryption is not
// available. What one system sealed never opens on another.
std::string protectSecret(std::string_view plain);

// The plain bytes, or nullopt when `sealed` was not made by protectSecret with this user's key.
std::optional<std::string> unprotectSecret(std::string_view sealed);

} // namespace platform
