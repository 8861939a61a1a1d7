#include "core/GbkText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// The learners' systems are Chinese Windows: the narrow-character ("ANSI") code page is GBK. The tests run
// there too, so that a narrow call or a narrow path slipped in shows up as the wrong text.
TEST(CodePage, TheTestsRunWithTheChineseCodePage) {
    EXPECT_EQ(::GetACP(), 936u);
}

// The system's own reading of a GBK character as UTF-8; empty where it reads none.
std::string systemUtf8(const std::string& gbkText) {
    wchar_t wide[4];
    const int length = ::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbkText.data(),
                                             static_cast<int>(gbkText.size()), wide, 4);
    if (length <= 0 || (wide[0] >= 0xE000 && wide[0] <= 0xF8FF)) return {};
    char utf8[16];
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, sizeof utf8, nullptr, nullptr);
    return std::string(utf8, static_cast<std::size_t>(bytes));
}

// The installers, the player and the settings file's other readers on Windows read GBK by the system's table;
// the client's compiled-in table must read every character as they do, and write it back the same. The
// user-defined area, which the system gives private-use characters, is left out: the client's table holds
// none, and reads those codes as invalid.
TEST(CodePage, TheClientsGbkTableAgreesWithTheSystems) {
    int differences = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string expected = systemUtf8(character);
            if (expected.empty()) continue;
            if (gbk::toUtf8(character) != expected || gbk::fromUtf8(expected) != character) {
                if (++differences <= 10)
                    ADD_FAILURE() << std::hex << lead << trail << " reads as " << expected;
            }
        }
    }
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(gbk::toUtf8("\x80"), systemUtf8("\x80"));
}

} // namespace
