#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Sse2.h"

// How the packet reader moves the bytes of an attribute value: plain runs are found sixteen bytes at a time
// and copied whole, and only the bytes that need attention stop the copy.
namespace packet_text {

// Raised in a body read as UTF-8 at the first byte sequence that is no UTF-8: the body is then read again
// as GBK. Checking the bytes while reading them spares a separate pass over the whole body.
struct NotUtf8 {};

// Where a decoded value goes: the table's text, a name being read, or nowhere for a value only checked.
struct TextSink {
    // The text block has 16 bytes to spare beyond what the values can fill, so a plain run may be stored
    // sixteen bytes at a time and the position moved by what the run really holds.
    char* out;
    void write(const char* p, std::size_t n) {
        std::memcpy(out, p, n);
        out += n;
    }
    void put(char c) { *out++ = c; }
};

struct StringSink {
    std::string* s;
    void write(const char* p, std::size_t n) { s->append(p, n); }
    void put(char c) { s->push_back(c); }
};

struct NullSink {
    void write(const char*, std::size_t) {}
    void put(char) {}
};

inline constexpr std::size_t kTextSlack = 16;

// Whether a byte of a value needs attention: its closing quote, "&", "<", a control byte and, when asked,
// a byte of 0x80 or above.
inline bool isSpecial(unsigned char c, char quote, bool highBytes) {
    return c == static_cast<unsigned char>(quote) || c == '&' || c == '<' || c < 0x20 ||
           (highBytes && c >= 0x80);
}

#ifdef QVL_SSE2
inline unsigned specialMask(__m128i x, char quote, bool highBytes) {
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(quote)), _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
    const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('<')),
                                       _mm_cmpeq_epi8(_mm_max_epu8(x, lastControl), lastControl));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(markup, other)));
    if (highBytes) mask |= static_cast<unsigned>(_mm_movemask_epi8(x));
    return mask;
}
#endif

inline const char* findSpecial(const char* p, const char* end, char quote, bool highBytes) {
#ifdef QVL_SSE2
    for (; end - p >= 16; p += 16) {
        const unsigned mask =
            specialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), quote, highBytes);
        if (mask != 0) return p + std::countr_zero(mask);
    }
#endif
    while (p != end && !isSpecial(static_cast<unsigned char>(*p), quote, highBytes))
        ++p;
    return p;
}

// An attribute as rows write it: one blank, the name, "=" and the opening double quote, compared sixteen
// bytes at once.
class NamePattern {
public:
    explicit NamePattern(std::string_view name) {
        if (name.size() + 3 > sizeof bytes_) return;
        bytes_[0] = ' ';
        std::memcpy(bytes_ + 1, name.data(), name.size());
        bytes_[name.size() + 1] = '=';
        bytes_[name.size() + 2] = '"';
        size_ = name.size() + 3;
        mask_ = (1u << size_) - 1;
    }

    // The bytes the pattern covers.
    std::size_t size() const { return size_; }

    // True when the bytes at p are the pattern's; false also when this test cannot tell.
    bool matches(const char* p, const char* end) const {
#ifdef QVL_SSE2
        if (mask_ == 0 || end - p < 16) return false;
        const __m128i equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_)));
        return (static_cast<unsigned>(_mm_movemask_epi8(equal)) & mask_) == mask_;
#else
        (void)p;
        (void)end;
        return false;
#endif
    }

private:
    char bytes_[16] = {};
    std::size_t size_ = 0;
    unsigned mask_ = 0;
};

// Copies the plain bytes from p on into the sink and returns the first byte that needs attention (or end).
template <class Sink>
const char* copyPlain(const char* p, const char* end, char quote, bool highBytes, Sink& sink) {
    const char* special = findSpecial(p, end, quote, highBytes);
    sink.write(p, special - p);
    return special;
}

// Checks, along the sixteen-byte blocks of one value, that its bytes of 0x80 and above form UTF-8. The block
// test knows ASCII and the three-byte sequences of Chinese text; anything else (two- and four-byte
// sequences, the leads E0 and ED that need a range test, the last bytes of the body) asks for a full check
// of the value once it is read.
struct Utf8Check {
    // Of the next block, the first bytes that must continue a sequence begun in this one.
    unsigned pending = 0;
    bool fullCheck = false;

#ifdef QVL_SSE2
    // `plain`: how many bytes of the block belong to the run (the rest lies past a byte needing attention).
    [[gnu::always_inline]] void block(__m128i x, int plain) {
        const unsigned inRun = 0xFFFFu >> (16 - plain);
        auto maskOf = [&](__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)) & inRun; };
        const unsigned high = maskOf(x);
        if (fullCheck || (high | pending) == 0) return;
        // Continuation bytes, 0x80 to 0xBF, are the signed bytes below -64.
        const unsigned continuation = maskOf(_mm_cmplt_epi8(x, _mm_set1_epi8(-64)));
        const unsigned lead3 =
            maskOf(_mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(char(0xF0))), _mm_set1_epi8(char(0xE0))));
        const unsigned rangeTested = maskOf(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xE0))),
                                                         _mm_cmpeq_epi8(x, _mm_set1_epi8(char(0xED)))));
        if ((high & ~continuation & ~lead3) != 0 || rangeTested != 0) {
            fullCheck = true;
            return;
        }
        const unsigned expected = lead3 << 1 | lead3 << 2 | pending;
        // A byte needing attention is ASCII, so no sequence may run into it.
        if ((expected & inRun) != continuation || (plain < 16 && (expected >> plain) != 0)) throw NotUtf8{};
        pending = plain == 16 ? expected >> 16 : 0;
    }
#endif

    // Bytes checked one by one: whatever is not ASCII there is left to the full check.
    void bytes(const char* p, const char* end) {
        if (pending != 0) fullCheck = true;
        for (; p != end && !fullCheck; ++p)
            fullCheck = static_cast<unsigned char>(*p) >= 0x80;
        pending = 0;
    }
};

// Stands in for Utf8Check where the body is GBK.
struct NoCheck {
#ifdef QVL_SSE2
    [[gnu::always_inline]] void block(__m128i, int) {}
#endif
    void bytes(const char*, const char*) {}
};

// copyPlain into the table's text for a value in `Quote` quotes, where bytes of 0x80 and above are plain:
// `check` sees them all. Always inlined into the loop over a row's values, so that the quote is a constant
// there and the constants of the scan stay in registers from one value to the next.
template <char Quote, class Check>
[[gnu::always_inline]] inline const char* copyPlain(const char* p, const char* end, TextSink& sink,
                                                    Check& check) {
#ifdef QVL_SSE2
    for (; end - p >= 16; p += 16, sink.out += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sink.out), x);
        const unsigned mask = specialMask(x, Quote, false);
        if (mask != 0) {
            const int plain = std::countr_zero(mask);
            check.block(x, plain);
            sink.out += plain;
            return p + plain;
        }
        check.block(x, 16);
    }
#endif
    const char* special = findSpecial(p, end, Quote, false);
    check.bytes(p, special);
    sink.write(p, special - p);
    return special;
}

// Where the bytes needing attention in a value in double quotes lie, found for 64 bytes at a time ahead of
// the reader. Finding the end of a value by loading the bytes at the reader's position puts a load, the
// compares and a bit scan between each value and the next; with the positions known for the window, the
// next one is a shift and a bit scan away. Windows follow each other while a run of plain bytes does, and a
// window is only taken where 16 bytes more of the body follow it, so that a run ending in it can be copied
// sixteen bytes at a time without reading past the body.
class SpecialIndex {
public:
#ifdef QVL_SSE2
    explicit SpecialIndex(const char* end) : base_(end) {}

    // The first byte needing attention from p on, or nullptr when p is too near the body's end for windows.
    [[gnu::always_inline]] const char* find(const char* p, const char* end) {
        for (;;) {
            const auto offset = reinterpret_cast<std::uintptr_t>(p) - reinterpret_cast<std::uintptr_t>(base_);
            if (offset < kWindow) {
                const std::uint64_t after = mask_ >> offset;
                if (after != 0) return p + std::countr_zero(after);
                p = base_ + kWindow;
            }
            if (end - p < static_cast<std::ptrdiff_t>(kWindow + 16)) return nullptr;
            base_ = p;
            mask_ = 0;
            for (std::size_t i = 0; i < kWindow; i += 16) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                mask_ |= std::uint64_t{specialMask(x, '"', false)} << i;
            }
        }
    }

private:
    static constexpr std::size_t kWindow = 64;
    const char* base_;
    std::uint64_t mask_ = 0;
#else
    explicit SpecialIndex(const char*) {}
#endif
};

// copyPlain<'"'> with the end of the run taken from `index`.
template <class Check>
[[gnu::always_inline]] inline const char* copyPlainIndexed(const char* p, const char* end, TextSink& sink,
                                                           Check& check, SpecialIndex& index) {
#ifdef QVL_SSE2
    if (const char* const special = index.find(p, end)) {
        // The last block is checked even when the run fills the one before: a sequence must not run into
        // the byte needing attention.
        for (const char* q = p;; q += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sink.out + (q - p)), x);
            if (special - q < 16) {
                check.block(x, static_cast<int>(special - q));
                break;
            }
            check.block(x, 16);
        }
        sink.out += special - p;
        return special;
    }
#else
    (void)index;
#endif
    return copyPlain<'"'>(p, end, sink, check);
}

} // namespace packet_text
