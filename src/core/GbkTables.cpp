#include "GbkTables.h"

#include <iconv.h>

#include <memory>

namespace gbk::detail {
namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`; the number of bytes written, or -1 when iconv refuses any of it.
    int convert(const char* in, std::size_t inLength, char* out, std::size_t outCapacity) {
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        std::size_t outLeft = outCapacity;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLength, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLength != 0)
            return -1;
        return static_cast<int>(outPtr - out);
    }

private:
    iconv_t cd_;
};

void fillFromUnicode(Tables& t, Converter& toGbk) {
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char utf8[4];
        const char* end = putUtf8(utf8, c);
        unsigned char out[4];
        const int n = toGbk.convert(utf8, end - utf8, reinterpret_cast<char*>(out), sizeof out);
        if (n == 1) t.fromUnicode[c] = out[0];
        if (n == 2) t.fromUnicode[c] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }
}

void fillToUnicode(Tables& t, Converter& fromGbk) {
    auto codePointOf = [&](const char* bytes, std::size_t length) -> char32_t {
        unsigned char out[8];
        if (fromGbk.convert(bytes, length, reinterpret_cast<char*>(out), sizeof out) != 4) return 0;
        const char32_t c = out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24;
        return c < 0x10000 ? c : 0;
    };
    for (unsigned single = 0x80; single <= 0xFF; ++single) {
        const char byte = static_cast<char>(single);
        t.toUnicode[single] = static_cast<std::uint16_t>(codePointOf(&byte, 1));
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            t.toUnicode[lead << 8 | trail] = static_cast<std::uint16_t>(codePointOf(pair, 2));
        }
    }
}

std::unique_ptr<Tables> buildTables() {
    auto t = std::make_unique<Tables>();
    Converter toGbk("GBK", "UTF-8");
    Converter fromGbk("UTF-32LE", "GBK");
    // Without the GBK converter every non-ASCII character reads as missing rather than failing.
    if (toGbk.ok()) fillFromUnicode(*t, toGbk);
    if (fromGbk.ok()) fillToUnicode(*t, fromGbk);
    return t;
}

} // namespace

const Tables& tables() {
    static const std::unique_ptr<Tables> instance = buildTables();
    return *instance;
}

} // namespace gbk::detail
