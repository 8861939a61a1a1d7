#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Checks and normal forms for the texts that arrive in request forms.
namespace demo::text {

bool isValidUtf8(std::string_view bytes);

// The byte count of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead);

// Without leading and trailing bytes of code 32 or less, as the client trims.
std::string_view trimmed(std::string_view text);

// "YYYY-MM-DD", "YYYY/MM/DD" or "YYYY/M/D" (one separator throughout) of a real calendar date, as "YYYYMMDD".
std::optional<std::string> compactDate(std::string_view text);

} // namespace demo::text
