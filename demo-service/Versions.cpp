#include "Versions.h"

#include <charconv>

namespace demo {

std::optional<Version> parseVersion(std::string_view text) {
    Version version{};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t part = 0; part < version.size(); ++part) {
        if (part > 0) {
            if (at == end || *at != '.') return std::nullopt;
            ++at;
        }
        if (at == end || *at < '0' || *at > '9') return std::nullopt;
        unsigned value = 0;
        auto [next, ec] = std::from_chars(at, end, value);
        // The range is tested before the narrowing below, which would turn 65536 into 0. The digit
        // limit refuses long zero padding such as "000001".
        if (ec != std::errc{} || value > 65535 || next - at > 5) return std::nullopt;
        version[part] = static_cast<std::uint16_t>(value);
        at = next;
    }
    if (at != end) return std::nullopt;
    return version;
}

bool isOlderThan(std::string_view version, const Version& minimum) {
    auto parsed = parseVersion(version);
    return !parsed || *parsed < minimum;
}

} // namespace demo
