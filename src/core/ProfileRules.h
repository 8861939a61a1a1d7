#pragma once

#include "core/LineReader.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The rules of an INI ("profile") file read and written one key at a time, as the classic profile-string
// functions have them: "[section]" headers and "key=value" lines, keys and sections compared without regard
// to ASCII letter case, blanks around keys and values ignored, the first of duplicate keys wins, text kept as
// GBK bytes. The file itself is the platform's business: these take and give its bytes.
namespace profile {

// Longest value a read returns, in bytes (a buffer of 2048 with its terminating zero).
inline constexpr std::size_t kMaxValueLength = 2047;

// Takes the bytes of the new content, piece by piece.
using ByteSink = std::function<void(std::string_view bytes)>;

// The value of `key` in `section` of the content `source` hands out, cut to kMaxValueLength; nullopt when the
// section or the key is missing. A binary or huge content reads as whatever lines it holds; whatever the
// source throws passes through.
std::optional<std::string> findValue(const ByteSource& source, std::string_view section,
                                     std::string_view key);

// Hands `sink` the content `old` hands out with `key` set in `section`, creating the section or the key as
// needed and keeping every other line. An empty `old` stands for a file that does not exist yet.
void rewrite(const ByteSource& old, const ByteSink& sink, std::string_view section, std::string_view key,
             std::string_view value);

} // namespace profile
