#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the client and the course player agree on. Both programs include this one header, so neither can
// change its side of the hand-off alone.
namespace player_contract {

// The title of the player's main window (UTF-8): the client finds the running player by it.
inline constexpr std::string_view WindowTitle = "Quorvel课件播放器";

// The player's program file name without the suffix a system may give program files.
inline constexpr std::string_view FileName = "qvlPlay";

// A play text (address + "|" + title) travels as one copy-data record: this dwData, and as data the GBK bytes
// of the text followed by one zero byte, so cbData counts the zero.
inline constexpr std::uint64_t PlayTextRecordKind = 0;

inline std::string recordDataOfPlayText(std::string_view gbkText) {
    std::string data(gbkText);
    data.push_back('\0');
    return data;
}

// The text before the first zero byte; a record without one is all text.
inline std::string_view playTextOfRecordData(std::string_view data) {
    return data.substr(0, data.find('\0'));
}

} // namespace player_contract
