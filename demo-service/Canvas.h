#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace demo {

struct Rgb {
    std::uint8_t r, g, b;
};

// A small RGB picture to draw the seed's pictures on and save as JPEG.
class Canvas {
public:
    Canvas(int width, int height, Rgb background);

    int width() const { return width_; }
    int height() const { return height_; }

    struct Box {
        float left, top, right, bottom;
    };
    // Paints every pixel of `bounds` whose area `inside` covers (sampled 4 × 4 per pixel for smooth edges).
    void fill(Box bounds, const std::function<bool(float x, float y)>& inside, Rgb colour);
    // Mixes `colour` into one pixel by `coverage` from 0 to 255; pixels outside the canvas are ignored.
    void blend(int x, int y, Rgb colour, int coverage);

    void saveJpeg(const std::string& path) const;
    // RGB, row after row, three bytes a pixel.
    const std::uint8_t* rgb() const { return pixels_.data(); }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_; // RGB, row after row
};

Rgb mix(Rgb a, Rgb b, float towardsB);

} // namespace demo
