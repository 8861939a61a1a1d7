#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace demo {

using Version = std::array<std::uint16_t, 4>;

// Four decimal numbers from 0 to 65535 joined by dots, nothing else.
std::optional<Version> parseVersion(std::string_view text);

// A version text that cannot be read counts as older than any minimum.
bool isOlderThan(std::string_view version, const Version& minimum);

} // namespace demo
