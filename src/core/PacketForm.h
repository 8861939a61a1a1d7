#pragma once

#include <string_view>

// What a body is before it is read: the form and the text encoding of a data packet.
namespace packet_form {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The dataset engine's binary packet: its own layout, which the client does not read.
bool isBinary(std::string_view body);

// Whether the XML declaration at the start of the body names the encoding UTF-8 (in any letter case).
bool declaresUtf8(std::string_view body);

} // namespace packet_form
