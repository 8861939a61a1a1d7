#pragma once

#include <optional>
#include <string>
#include <string_view>

// Protection of small secrets bound to the current user, so a file copied to another user or machine
// does not reveal them.
namespace platform {

// Encrypts `plain` with the user's key (created on first use). Throws std::runtime_error when no key can be had.
std::string protectSecret(std::string_view plain);

// The plain bytes, or nullopt when `sealed` was not made by protectSecret with this user's key.
std::optional<std::string> unprotectSecret(std::string_view sealed);

} // namespace platform
