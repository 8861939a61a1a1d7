#include "GbkText.h"

#include "AsciiText.h"
#include "GbkTables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Sse2.h"

#ifdef QVL_SIMDJSON
#include <simdjson.h>
#endif

namespace gbk {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}
bool isTrailByte(unsigned char b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Position of the first byte of 0x80 or above, or `size` when the text is plain ASCII.
std::size_t firstNonAscii(const unsigned char* p, std::size_t size) {
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < size && p[i] < 0x80)
        ++i;
    return i;
}

// Decodes the GBK text in[i..size) to `out`, one code unit per ASCII byte and `put(out, codePoint)` for
// every other character; a byte sequence that is not valid GBK becomes U+FFFD. Returns the end of the output.
template <class Unit, class Put>
Unit* decodeFrom(const unsigned char* in, std::size_t i, std::size_t size, Unit* out, Put put) {
    const detail::Tables& t = detail::tables();
    while (i < size) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            *out++ = static_cast<Unit>(b);
            ++i;
            continue;
        }
        if (isLeadByte(b) && i + 1 < size) {
            const char32_t c = t.toUnicode[b << 8 | in[i + 1]];
            if (c != 0 || isTrailByte(in[i + 1])) {
                out = put(out, c != 0 ? c : kReplacementCharacter);
                i += 2;
                continue;
            }
        }
        const char32_t single = t.toUnicode[b];
        out = put(out, single != 0 ? single : kReplacementCharacter);
        ++i;
    }
    return out;
}

} // namespace

std::string fromUtf8(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = firstNonAscii(in, size);
    if (i == size) return std::string(utf8);

    // Every UTF-8 sequence becomes at most as many GBK bytes, and a bad byte one "?".
    std::string result(size, '\0');
    char* out = result.data();
    std::memcpy(out, in, i);
    out += i;
    const detail::Tables& t = detail::tables();
    while (i < size) {
        char32_t c;
        const int length = detail::decodeUtf8(in + i, size - i, c);
        if (length == 1) {
            *out++ = static_cast<char>(c);
            ++i;
        } else if (length > 1) {
            out = detail::putGbk(out, c, t);
            i += length;
        } else {
            // A broken sequence is one missing character, its stray continuation bytes included.
            *out++ = detail::kMissingCharacter;
            const std::size_t stop = i + 4 < size ? i + 4 : size;
            for (++i; i < stop && (in[i] & 0xC0) == 0x80; ++i) {
            }
        }
    }
    result.resize(out - result.data());
    return result;
}

std::string toUtf8(std::string_view gbkText) {
    const auto* in = reinterpret_cast<const unsigned char*>(gbkText.data());
    const std::size_t size = gbkText.size();
    std::size_t i = firstNonAscii(in, size);
    if (i == size) return std::string(gbkText);

    // One GBK byte never gives more than three UTF-8 bytes.
    std::string result(size * 3, '\0');
    char* out = result.data();
    std::memcpy(out, in, i);
    out = decodeFrom(in, i, size, out + i, detail::putUtf8);
    result.resize(out - result.data());
    return result;
}

std::size_t toUtf16(std::string_view gbkText, char16_t* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(gbkText.data());
    const std::size_t size = gbkText.size();
    const std::size_t i = firstNonAscii(in, size);
    std::copy(in, in + i, out);
    // Every character of the table lies in the Basic Multilingual Plane: one unit each.
    const auto putUnit = [](char16_t* at, char32_t c) {
        *at++ = static_cast<char16_t>(c);
        return at;
    };
    return std::size_t(decodeFrom(in, i, size, out + i, putUnit) - out);
}

bool isValidUtf8(std::string_view bytes) {
#ifdef QVL_SIMDJSON
    // The library picks the widest vector unit of the processor it runs on, at run time; on this check it is
    // about twice as fast as the SSE2 blocks below.
    return simdjson::validate_utf8(bytes.data(), bytes.size());
#else
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
#ifdef QVL_SSE2
    // Thirty-two bytes at a time while they hold ASCII and the three-byte sequences of Chinese text; a block
    // with anything else is decoded one sequence at a time. Each block starts where a sequence does.
    auto masks = [](__m128i x, auto test) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test(x))));
    };
    while (size - i >= 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
        if (_mm_movemask_epi8(_mm_or_si128(a, b)) == 0) {
            i += 32;
            continue;
        }
        auto both = [&](auto test) { return masks(a, test) | masks(b, test) << 16; };
        const std::uint64_t high = both([](__m128i x) { return x; });
        // Continuation bytes, 0x80 to 0xBF, are the signed bytes below -64.
        const std::uint64_t continuation =
            both([](__m128i x) { return _mm_cmplt_epi8(x, _mm_set1_epi8(-64)); });
        const std::uint64_t lead3 = both([](__m128i x) {
            return _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(char(0xF0))), _mm_set1_epi8(char(0xE0)));
        });
        // The leads E0 and ED allow only part of the continuation bytes after them.
        const std::uint64_t rangeTested = both([](__m128i x) {
            return _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xE0))),
                                _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xED))));
        });
        if (((high & ~continuation & ~lead3) | rangeTested) == 0) {
            const std::uint64_t expected = lead3 << 1 | lead3 << 2;
            if ((expected & 0xFFFFFFFFu) != continuation) return false;
            // A sequence that runs past the block is read again with the next one.
            const std::uint64_t past = expected >> 32;
            i += past == 0 ? 32 : past == 1 ? 30 : 31;
            continue;
        }
        for (const std::size_t blockEnd = i + 32; i < blockEnd;) {
            if (in[i] < 0x80) {
                ++i;
                continue;
            }
            char32_t c;
            const int length = detail::decodeUtf8(in + i, size - i, c);
            if (length == 0) return false;
            i += length;
        }
    }
#endif
    while (i < size) {
        i += firstNonAscii(in + i, size - i);
        if (i == size) break;
        char32_t c;
        const int length = detail::decodeUtf8(in + i, size - i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
#endif
}

std::string cutToCapacity(std::string_view gbkText, std::size_t capacity) {
    if (gbkText.size() <= capacity) return std::string(gbkText);
    const auto* in = reinterpret_cast<const unsigned char*>(gbkText.data());
    std::size_t i = 0;
    while (i < capacity) {
        const std::size_t step = isLeadByte(in[i]) && i + 1 < gbkText.size() ? 2 : 1;
        if (i + step > capacity) break;
        i += step;
    }
    return std::string(gbkText.substr(0, i));
}

std::string trimmed(std::string_view text) {
    return std::string(ascii::trimmedView(text));
}

} // namespace gbk
