#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Every text of the service, the session, the settings file and the catalog records is kept as GBK bytes.
// This is the one place that converts between GBK and Unicode.
namespace gbk {

// UTF-8 to GBK; characters that GBK lacks, and invalid UTF-8 sequences, become "?".
std::string fromUtf8(std::string_view utf8);

// GBK to UTF-8; a byte sequence that is not valid GBK becomes U+FFFD.
std::string toUtf8(std::string_view gbkText);

// GBK to UTF-16 at `out`, which has room for gbkText.size() units (no character takes more than one); the
// same replacements as toUtf8. Returns the number of units written.
std::size_t toUtf16(std::string_view gbkText, char16_t* out);

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The first `capacity` bytes of a GBK text, never ending in the lead byte of a split double-byte character.
std::string cutToCapacity(std::string_view gbkText, std::size_t capacity);

// Removes leading and trailing bytes of code 32 or less.
std::string trimmed(std::string_view text);

} // namespace gbk
