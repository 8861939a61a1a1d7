// The form encoder against an independent decoder: what the service decodes is the UTF-8 form of the text,
// and only the characters a form may carry unencoded ever go out as they are.
#include "core/FormEncoding.h"
#include "core/GbkText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    __builtin_trap(); // the encoder writes upper-case digits only
}

std::string decode(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= encoded.size()) __builtin_trap();
            out += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
            i += 2;
        } else {
            if (static_cast<unsigned char>(c) >= 0x80 || c == ' ' || std::strchr("!\"#$%&'*+/:<=>?[\\]^{|}~", c))
                __builtin_trap();
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('\0') != std::string::npos) return 0;
    if (decode(form::encodeComponent(text)) != gbk::toUtf8(text)) __builtin_trap();
    std::string pair = form::encode({"k"}, {text});
    if (pair.rfind("k=", 0) != 0 || decode(pair.substr(2)) != gbk::toUtf8(text)) __builtin_trap();
    return 0;
}
