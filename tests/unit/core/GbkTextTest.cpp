/*
 * Pins the conversions from GBK to UTF-8 and UTF-16 and back from UTF-8, and the helpers that
 * validate, cut and trim bytes, mostly with tables of input and expected result. What cannot be
 * converted becomes a question mark on the way to GBK and U+FFFD on the way out of it. Where
 * iconv.h exists, the last test also compares each code that iconv converts, in both directions.
 */
#include "core/GbkText.h"

#include <gtest/gtest.h>

#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

namespace {

// Which side is GBK depends on the test: the input is UTF-8 where fromUtf8 is called on it, and
// GBK where toUtf8 is.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(GbkText, ConvertsBothWaysWithKnownBytes) {
    // A literal is split after a hex escape when a hex digit follows, because "\xA4a" would be
    // read as one escape.
    const TextCase cases[] = {
        {"", ""},
        {"plain ASCII \t\r\n~", "plain ASCII \t\r\n~"},
        {"中", "\xD6\xD0"},
        {"Quorvel云客户端", "Quorvel\xD4\xC6\xBF\xCD\xBB\xA7\xB6\xCB"},
        {"€", "\x80"},
        {"丂", "\x81\x40"},
        {"·a", "\xA1\xA4"
               "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gbk::fromUtf8(c.input), c.expected) << c.input;
        EXPECT_EQ(gbk::toUtf8(c.expected), c.input) << c.input;
    }
}

TEST(GbkText, CharactersGbkLacksAndBrokenUtf8BecomeQuestionMarks) {
    // The number of question marks matters: a cut sequence of two bytes gives one, while FF FE
    // gives two, since neither byte can begin a character.
    const TextCase cases[] = {
        {"a😀b", "a?b"},        {"Ā한ÿ", "???"}, {"\xE4\xB8", "?"}, // cut short
        {"\xE4\xB8x", "?x"},                                       // cut short, then ASCII
        {"\xC0\x80", "?"},                                         // overlong NUL
        {"\xED\xA0\x80", "?"},                                     // surrogate
        {"\xFF\xFE", "??"},                                        // never valid
        {"\x80\x80 x", "? x"},                                     // a run of stray continuation bytes
        {"\xD6\xD0", "??"}, // GBK bytes: two lead bytes without continuation
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbk::fromUtf8(c.input), c.expected) << c.input;
}

TEST(GbkText, BytesThatAreNoGbkBecomeReplacementCharacters) {
    // In 81 30 the second byte is below 40, the lowest trail byte, so only 81 is replaced and the
    // "0" survives.
    const TextCase cases[] = {
        {"\xFF", "\uFFFD"},
        {"a\x81", "a\uFFFD"}, // lone lead byte at the end
        {"\x81"
         "0",
         "\uFFFD"
         "0"}, // lead byte before a byte that cannot follow it
        {"\xA1\xA4\xFF", "·\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbk::toUtf8(c.input), c.expected);
}

TEST(GbkText, ConvertsToUtf16WithTheSameReplacements) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"ASCII long enough for the word-wide scan", u"ASCII long enough for the word-wide scan"},
        {"Quorvel\xD4\xC6\xBF\xCD\xBB\xA7\xB6\xCB", u"Quorvel云客户端"},
        {"\x80\x81\x40", u"€丂"},
        {"\xFF", u"\uFFFD"},
        {"a\x81", u"a\uFFFD"},
        {"\x81"
         "0",
         u"\uFFFD0"},
        {"\xA1\xA4\xFF", u"·\uFFFD"},
    };
    for (const auto& [gbkText, expected] : cases) {
        // One unit more than the promised room, to show a write past it.
        std::u16string out(gbkText.size() + 1, u'#');
        // The room needed is one unit for each input byte: 80 81 40 is three bytes but gives two
        // units.
        const std::size_t units = gbk::toUtf16(gbkText, out.data());
        EXPECT_EQ(out.substr(0, units), expected) << gbkText;
        EXPECT_EQ(out.back(), u'#') << gbkText;
    }
}

TEST(GbkText, RecognisesValidUtf8Only) {
    // The bad entries cover different rules: C1 BF is overlong, ED BF BF is a surrogate, and F4 90
    // 80 80 lies above U+10FFFF. The text with a zero inside needs its length of 10 spelled out,
    // or it would end after "nul".
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"ascii only, long enough to take the fast path", true},
        {"中文 and 😀", true},
        {std::string("nul\0inside", 10), true},
        {"\xD6\xD0", false},
        {"\xE4\xB8", false},
        {"\xC1\xBF", false},
        {"\xED\xBF\xBF", false},
        {"\xF4\x90\x80\x80", false},
        {"0123456789abcdef\x80", false},
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(gbk::isValidUtf8(bytes), valid) << bytes;
}

// Long texts are checked by blocks: each sequence, good or bad, at every place of a block and
// across the border of two, among Chinese text and among ASCII.
TEST(GbkText, RecognisesValidUtf8AtEveryPlaceOfALongText) {
    // Neighbours on both sides of a limit: ED 9F BF is U+D7FF, the last before the surrogates, and
    // ED A0 80 is the first surrogate.
    const std::pair<std::string, bool> sequences[] = {
        {"中", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xE0\xA4\x80", true},
        {"\xED\x9F\xBF", true},
        {"\xE0\x80\x80", false},
        {"\xED\xA0\x80", false},
        {"\xE4\xB8", false},
        {"\xB8", false},
        {"\xE4\xB8\xAD\xAD", false},
        {"\xFF", false},
    };
    for (const std::string& around : {std::string("a"), std::string("文")}) {
        for (const auto& [sequence, valid] : sequences) {
            // With "a" the sequence starts at offsets 0 to 33. The Chinese character moves it
            // three bytes at a time, and 34 such steps still reach every remainder modulo 32.
            for (int before = 0; before < 34; ++before) {
                std::string text;
                for (int i = 0; i < before; ++i)
                    text += around;
                text += sequence;
                // The text goes on after the sequence, so a cut one has to be noticed from what
                // follows it and not from the end of the input.
                for (int i = 0; i < 12; ++i)
                    text += around;
                EXPECT_EQ(gbk::isValidUtf8(text), valid) << text;
            }
        }
    }
}

TEST(GbkText, CutNeverSplitsADoubleByteCharacter) {
    const std::string zhong = "\xD6\xD0"; // its trail byte is itself in the lead-byte range
    struct Case {
        std::string text;
        std::size_t capacity;
        std::string expected;
    };
    // D6 D0 D6 D0 cut to 3 gives D6 D0, because the third byte would be half a character. At
    // capacity 1 not even the first character fits, so the result is empty.
    const Case cases[] = {
        {"abc", 10, "abc"},
        {"abc", 2, "ab"},
        {zhong + zhong, 3, zhong},
        {zhong + zhong, 1, ""},
        {"a" + zhong, 2, "a"},
        {zhong + "a", 3, zhong + "a"},
        {"\x81\x40\x81\x40", 3, "\x81\x40"},
        {"abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gbk::cutToCapacity(c.text, c.capacity), c.expected);
}

TEST(GbkText, TrimsBytesUpToSpace) {
    EXPECT_EQ(gbk::trimmed(std::string(" \t\r\n\x01 a b \0\x1F", 12)), "a b");
    EXPECT_EQ(gbk::trimmed("   "), "");
    // Bytes from 80 up are negative where char is signed, so a plain signed comparison with the
    // space would trim this text away.
    EXPECT_EQ(gbk::trimmed("\xD6\xD0"), "\xD6\xD0");
}

} // namespace

#if __has_include(<iconv.h>)
// The table compiled into the client was read from iconv; this catches a damaged or stale copy of it.
TEST(GbkText, EveryCharacterConvertsAsTheSystemsIconvDoes) {
    const iconv_t fromGbk = iconv_open("UTF-8", "GBK");
    ASSERT_NE(fromGbk, reinterpret_cast<iconv_t>(-1));
    auto iconvUtf8 = [&](std::string gbkText) -> std::string {
        char* in = gbkText.data();
        std::size_t inLeft = gbkText.size();
        char out[8];
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // A call without buffers resets the converter, so a failed code cannot affect the next
        // one.
        iconv(fromGbk, nullptr, nullptr, nullptr, nullptr);
        // An empty result tells the loop below that iconv has no character for these bytes.
        if (iconv(fromGbk, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
        return std::string(out, outPtr);
    };
    int characters = 0;
    // Codes up to FF stand for one byte, larger ones for lead and trail: 8140 becomes 81 40.
    // Values that cannot form such a pair are skipped.
    for (unsigned code = 0x80; code <= 0xFEFE; ++code) {
        std::string bytes;
        if (code <= 0xFF)
            bytes = {static_cast<char>(code)};
        else if ((code >> 8) >= 0x81 && (code & 0xFF) >= 0x40 && (code & 0xFF) != 0xFF)
            bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        else
            continue;
        const std::string expected = iconvUtf8(bytes);
        if (expected.empty()) continue;
        ++characters;
        ASSERT_EQ(gbk::toUtf8(bytes), expected) << std::hex << code;
        ASSERT_EQ(gbk::fromUtf8(expected), bytes) << std::hex << code;
    }
    iconv_close(fromGbk);
    // Codes that iconv rejects are skipped silently, so the count shows that the loop really
    // compared something.
    EXPECT_GT(characters, 21000);
}
#endif
