/*
 * Classifies a packet body from its opening bytes, without parsing any element. isBinary()
 * compares fixed leading bytes, while declaresUtf8() scans the XML declaration for its encoding
 * value. The scan skips blanks but no byte order mark, so readPacket() removes the mark before
 * asking.
 */
#include "PacketForm.h"

#include "AsciiText.h"

namespace packet_form {
namespace {

using ascii::isBlank;

// The encoding named by the XML declaration at the start of the body, empty when there is none.
std::string_view declaredEncoding(std::string_view body) {
    std::size_t i = 0;
    while (i < body.size() && isBlank(body[i]))
        ++i;
    constexpr std::string_view kOpen = "<?xml";
    if (body.compare(i, kOpen.size(), kOpen) != 0) return {};
    i += kOpen.size();
    const std::size_t close = body.find("?>", i);
    // A blank must follow the opening, so an xml-stylesheet instruction is not taken for the
    // declaration.
    if (close == std::string_view::npos || i == close || !isBlank(body[i])) return {};
    const std::string_view declaration = body.substr(i, close - i);
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < declaration.size() && isBlank(declaration[pos]))
            ++pos;
    };
    // Each round takes one name and its quoted value: in version="1.0" encoding='gbk' the first
    // round passes over version and the second returns gbk. A malformed pair ends the scan with an
    // empty result, the same as no declaration.
    for (;;) {
        skipBlanks();
        const std::size_t nameStart = pos;
        while (pos < declaration.size() && declaration[pos] != '=' && !isBlank(declaration[pos]))
            ++pos;
        const std::string_view name = declaration.substr(nameStart, pos - nameStart);
        skipBlanks();
        if (pos >= declaration.size() || declaration[pos] != '=') return {};
        ++pos;
        skipBlanks();
        if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) return {};
        const std::size_t valueEnd = declaration.find(declaration[pos], pos + 1);
        if (valueEnd == std::string_view::npos) return {};
        if (name == "encoding") return declaration.substr(pos + 1, valueEnd - pos - 1);
        pos = valueEnd + 1;
    }
}

} // namespace

bool isBinary(std::string_view body) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(body[i]); };
    if (body.size() >= 4 && byte(0) == 0xCD && byte(1) == 0xAB && byte(2) == 0 && byte(3) == 0) return true;
    if (body.size() >= 8 && byte(0) == 0x96 && byte(1) == 0x19 && byte(2) == 0xE0 && byte(3) == 0xBD) {
        // Both numbers are little-endian: bytes 03 00 give 3 and pass, 00 01 give 256 and fail.
        const unsigned first = byte(4) | byte(5) << 8;
        const unsigned second = byte(6) | byte(7) << 8;
        return first <= 3 && second <= 3;
    }
    return false;
}

bool declaresUtf8(std::string_view body) {
    return ascii::equalsIgnoringCase(declaredEncoding(body), "UTF-8");
}

} // namespace packet_form
