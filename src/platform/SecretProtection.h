#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// Protection of small secrets bound to the current user, so a file copied to another user or machine
// does not reveal them.
namespace platform {

// The user's key file could not be written.
class KeyFileError : public std::runtime_error {
public:
    explicit KeyFileError(std::string path);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Encrypts `plain` with the user's key, created on first use and made anew when its file holds no key. Throws
// KeyFileError when the key cannot be stored, std::runtime_error when encryption is not available.
std::string protectSecret(std::string_view plain);

// The plain bytes, or nullopt when `sealed` was not made by protectSecret with this user's key.
std::optional<std::string> unprotectSecret(std::string_view sealed);

} // namespace platform
