#pragma once

#include "Canvas.h"

#include <string>
#include <string_view>

namespace demo {

// Writes Chinese text on the seed's pictures with a CJK font of the machine. Without such a font the
// pictures are made all the same, only without their lettering.
class Lettering {
public:
    Lettering();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // Draws `utf8` centred on `centreX`, its baseline at `baseline`, with a soft dark shadow under it.
    void drawCentred(Canvas& canvas, std::string_view utf8, int centreX, int baseline, int pixelSize,
                     Rgb colour);

private:
    int advance(std::u32string_view text, int pixelSize);
    void draw(Canvas& canvas, std::u32string_view text, int x, int baseline, int pixelSize, Rgb colour);

    struct FontHandles;
    FontHandles* font_ = nullptr;
};

// The characters of a UTF-8 text (assumed valid).
std::u32string codePoints(std::string_view utf8);

} // namespace demo
