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

// Whether a byte of a value needs attention: its closing quote, "&", "<" or a control byte.
inline bool isSpecial(unsigned char c, char quote) {
    return c == static_cast<unsigned char>(quote) || c == '&' || c == '<' || c < 0x20;
}

#ifdef QVL_SSE2
inline unsigned specialMask(__m128i x, char quote) {
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i markup =
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(quote)), _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
    const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('<')),
                                       _mm_cmpeq_epi8(_mm_max_epu8(x, lastControl), lastControl));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(markup, other)));
}

// specialMask for a quote known when compiling. Either quote lies one bit away from "&" (0x22 and 0x26,
// 0x27 and 0x26), so setting that bit finds both with one compare.
template <char Quote> inline unsigned specialMask(__m128i x) {
    static_assert(Quote == '"' || Quote == '\'');
    constexpr char bit = Quote == '"' ? 0x04 : 0x01;
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    const __m128i markup = _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(bit)), _mm_set1_epi8(Quote | bit));
    const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('<')),
                                       _mm_cmpeq_epi8(_mm_max_epu8(x, lastControl), lastControl));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(markup, other)));
}
#endif

inline const char* findSpecial(const char* p, const char* end, char quote) {
#ifdef QVL_SSE2
    for (; end - p >= 16; p += 16) {
        const unsigned mask = specialMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), quote);
        if (mask != 0) return p + std::countr_zero(mask);
    }
#endif
    while (p != end && !isSpecial(static_cast<unsigned char>(*p), quote))
        ++p;
    return p;
}

// An attribute as rows write it: one blank, the name, "=" and the opening double quote, compared sixteen
// bytes at once.
class NamePattern {
public:
    // A pattern that matches nothing: it stands after the last column, so that the loop over a row's values
    // needs no test of whether a next column is left.
    NamePattern() = default;

    explicit NamePattern(std::string_view name) {
        if (name.size() + 3 > sizeof bytes_) return;
        bytes_[0] = ' ';
        std::memcpy(bytes_ + 1, name.data(), name.size());
        bytes_[name.size() + 1] = '=';
        bytes_[name.size() + 2] = '"';
        size_ = static_cast<std::uint32_t>(name.size() + 3);
        mask_ = (1u << size_) - 1;
    }

    // The bytes the pattern covers.
    std::size_t size() const { return size_; }

    // True when the bytes at p are the pattern's; false also when this test cannot tell.
    bool matches(const char* p, const char* end) const {
#ifdef QVL_SSE2
        if (end - p < 16) return false;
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
    std::uint32_t size_ = 0;
    // A bit the compare of sixteen bytes never sets, for a pattern that cannot match.
    unsigned mask_ = 1u << 16;
};

// Copies the plain bytes from p on into the sink and returns the first byte that needs attention (or end).
template <class Sink> const char* copyPlain(const char* p, const char* end, char quote, Sink& sink) {
    const char* special = findSpecial(p, end, quote);
    sink.write(p, special - p);
    return special;
}

// copyPlain into the table's text for a value in `Quote` quotes, where bytes of 0x80 and above are plain.
// Always inlined into the loop over a row's values, so that the quote is a constant there and the constants
// of the scan stay in registers from one value to the next.
template <char Quote>
[[gnu::always_inline]] inline const char* copyPlain(const char* p, const char* end, TextSink& sink) {
#ifdef QVL_SSE2
    for (; end - p >= 16; p += 16, sink.out += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sink.out), x);
        const unsigned mask = specialMask<Quote>(x);
        if (mask != 0) {
            const int plain = std::countr_zero(mask);
            sink.out += plain;
            return p + plain;
        }
    }
#endif
    const char* special = findSpecial(p, end, Quote);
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
                mask_ |= std::uint64_t{specialMask<'"'>(x)} << i;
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
[[gnu::always_inline]] inline const char* copyPlainIndexed(const char* p, const char* end, TextSink& sink,
                                                           SpecialIndex& index) {
#ifdef QVL_SSE2
    if (const char* const special = index.find(p, end)) {
        for (const char* q = p; q < special; q += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sink.out + (q - p)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)));
        sink.out += special - p;
        return special;
    }
#else
    (void)index;
#endif
    return copyPlain<'"'>(p, end, sink);
}

} // namespace packet_text
