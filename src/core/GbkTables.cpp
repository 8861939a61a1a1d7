#include "GbkTables.h"

#include <memory>

namespace qvl_embedded {
// GbkToUnicode.bin: the code point of each single byte 0x80..0xFF, then of each byte pair with a lead byte
// 0x81..0xFE and a trail byte 0x40..0xFE, as 16-bit little-endian numbers, 0 where the bytes are no
// character.
extern const unsigned char gbk_to_unicode[];
extern const std::size_t gbk_to_unicode_size;
} // namespace qvl_embedded

namespace gbk::detail {
namespace {

constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr std::size_t kEntries = 0x80 + (kLastLead - kFirstLead + 1) * (kLastTrail - kFirstTrail + 1);
static_assert(kEntries == 24194);

std::unique_ptr<Tables> buildTables() {
    auto t = std::make_unique<Tables>();
    const unsigned char* data = qvl_embedded::gbk_to_unicode;
    // A table of the wrong size leaves every non-ASCII character missing rather than reading past its end.
    if (qvl_embedded::gbk_to_unicode_size != kEntries * 2) return t;
    auto next = [&data] {
        const std::uint16_t c = static_cast<std::uint16_t>(data[0] | data[1] << 8);
        data += 2;
        return c;
    };
    // GBK maps one to one, so the table from Unicode is the inverse of the one to Unicode.
    auto add = [&t](unsigned code, std::uint16_t codePoint) {
        t->toUnicode[code] = codePoint;
        if (codePoint != 0) t->fromUnicode[codePoint] = static_cast<std::uint16_t>(code);
    };
    for (unsigned single = 0x80; single <= 0xFF; ++single)
        add(single, next());
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
        for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail)
            add(lead << 8 | trail, next());
    }
    return t;
}

} // namespace

const Tables& tables() {
    static const std::unique_ptr<Tables> instance = buildTables();
    return *instance;
}

} // namespace gbk::detail
