/*
 * Draws UTF-8 text on a canvas with FreeType. The constructor opens a font; drawCentred decodes
 * the text, measures it with advance and draws it twice, shadow first. advance and draw use the
 * font without testing it, so they rely on drawCentred's check. Both change the face's size and
 * current glyph, so two threads must not use one Lettering at once.
 */
#include "Lettering.h"

#include "TextInput.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace demo {

namespace {

// Fonts that Debian's CJK font packages install; the first one present is used.
constexpr std::array fontCandidates = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

} // namespace

struct Lettering::FontHandles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

Lettering::Lettering() {
    // font_ is set only once library and face are both open. Otherwise the handles are released
    // and font_ stays null, which makes drawCentred do nothing.
    auto* handles = new FontHandles;
    if (FT_Init_FreeType(&handles->library) == 0)
        for (const char* path : fontCandidates)
            if (FT_New_Face(handles->library, path, 0, &handles->face) == 0) {
                font_ = handles;
                return;
            }
    if (handles->library) FT_Done_FreeType(handles->library);
    delete handles;
}

Lettering::~Lettering() {
    if (!font_) return;
    // The face belongs to the library and must go before it.
    FT_Done_Face(font_->face);
    FT_Done_FreeType(font_->library);
    delete font_;
}

void Lettering::drawCentred(Canvas& canvas, std::string_view utf8, int centreX, int baseline, int pixelSize,
                            Rgb colour) {
    if (!font_) return;
    const std::u32string text = codePoints(utf8);
    const int left = centreX - advance(text, pixelSize) / 2;
    draw(canvas, text, left + 1, baseline + 1, pixelSize, Rgb{40, 40, 40});
    draw(canvas, text, left, baseline, pixelSize, colour);
}

int Lettering::advance(std::u32string_view text, int pixelSize) {
    FT_Set_Pixel_Sizes(font_->face, 0, static_cast<FT_UInt>(pixelSize));
    // Advances are in 1/64 pixel and are divided only at the end, which keeps the fractions: three
    // of 10.5 pixels give 31, not 30. Characters that fail to load are skipped, as in draw.
    long total = 0;
    for (char32_t c : text)
        if (FT_Load_Char(font_->face, c, FT_LOAD_NO_BITMAP) == 0) total += font_->face->glyph->advance.x;
    return static_cast<int>(total / 64);
}

void Lettering::draw(Canvas& canvas, std::u32string_view text, int x, int baseline, int pixelSize,
                     Rgb colour) {
    FT_Set_Pixel_Sizes(font_->face, 0, static_cast<FT_UInt>(pixelSize));
    // The pen is kept in 1/64 pixel too, so rounding does not build up along the line.
    long penX = static_cast<long>(x) * 64;
    for (char32_t c : text) {
        if (FT_Load_Char(font_->face, c, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
        const FT_GlyphSlot glyph = font_->face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = static_cast<int>(penX / 64) + glyph->bitmap_left;
        // bitmap_top counts upwards from the baseline, while canvas rows count downwards.
        const int top = baseline - glyph->bitmap_top;
        // Each bitmap byte tells how much of its pixel the glyph covers, which smooths the edges.
        // Rows are pitch bytes apart, which may be more than the width.
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                canvas.blend(left + static_cast<int>(column), top + static_cast<int>(row), colour,
                             bitmap.buffer[row * bitmap.pitch + column]);
        penX += glyph->advance.x;
    }
}

std::u32string codePoints(std::string_view utf8) {
    std::u32string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = text::sequenceLength(lead);
        // Keeps the lead byte's data bits, then adds six from each following byte. E4 B8 AD has
        // length 3 and mask 0x0F: 4, then 0x138, then 0x4E2D. The second bound stops at the end of
        // a text that is cut short.
        char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        result.push_back(code);
        i += length;
    }
    return result;
}

} // namespace demo
