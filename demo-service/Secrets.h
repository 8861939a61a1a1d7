#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Passwords and session keys, both through libsodium; sodium_init() must have run.
namespace demo::secrets {

// The lightest Argon2id settings: the demo seeds and signs in fast, and the stored form stays a real hash.
std::string hashPassword(std::string_view password);
bool passwordMatches(const std::string& hash, std::string_view password);

// `bytes` random bytes as lower-case hexadecimal (twice as many characters).
std::string randomHex(std::size_t bytes);

} // namespace demo::secrets
