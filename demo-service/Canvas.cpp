/*
 * Holds a picture as packed RGB bytes, draws on it and writes it out as JPEG. Shapes reach fill()
 * as an inside test; fill() turns the share of sample points that hit into a coverage, and blend()
 * mixes the colour into the pixel by that amount. Later shapes therefore lie over earlier ones.
 */
#include "Canvas.h"

#include <turbojpeg.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace demo {

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

void Canvas::fill(Box bounds, const std::function<bool(float, float)>& inside, Rgb colour) {
    constexpr int samples = 4;
    // The end is exclusive, so the added 1 keeps the last, partly covered row: a bounds.bottom of
    // 7.3 gives 8, and row 7 is still drawn.
    const int top = std::max(0, static_cast<int>(bounds.top)),
              bottom = std::min(height_, static_cast<int>(bounds.bottom) + 1);
    const int left = std::max(0, static_cast<int>(bounds.left)),
              right = std::min(width_, static_cast<int>(bounds.right) + 1);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    hits += inside(x + (sx + 0.5f) / samples, y + (sy + 0.5f) / samples) ? 1 : 0;
            // All 16 hits give 255, full paint; 8 hits give 127.
            if (hits > 0) blend(x, y, colour, hits * 255 / (samples * samples));
        }
}

void Canvas::blend(int x, int y, Rgb colour, int coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    auto* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    const int keep = 255 - coverage;
    // The two weights add up to 255, so the result stays within a byte: 100 mixed with 200 at
    // coverage 127 gives 38200 / 255 = 149.
    pixel[0] = static_cast<std::uint8_t>((pixel[0] * keep + colour.r * coverage) / 255);
    pixel[1] = static_cast<std::uint8_t>((pixel[1] * keep + colour.g * coverage) / 255);
    pixel[2] = static_cast<std::uint8_t>((pixel[2] * keep + colour.b * coverage) / 255);
}

void Canvas::saveJpeg(const std::string& path) const {
    std::unique_ptr<void, int (*)(tjhandle)> compressor(tjInitCompress(), tjDestroy);
    if (!compressor) throw std::runtime_error("cannot start the JPEG compressor");
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 means rows follow each other without padding, as pixels_ stores them.
    if (tjCompress2(compressor.get(), pixels_.data(), width_, 0, height_, TJPF_RGB, &jpeg, &size, TJSAMP_420,
                    90, 0) != 0)
        throw std::runtime_error(std::string("cannot compress ") + path + ": " +
                                 tjGetErrorStr2(compressor.get()));
    // The compressor allocated this buffer, so it goes back through tjFree, also when writing
    // throws.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(jpeg, tjFree);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Expects towardsB between 0 and 1, where 0 yields a and 1 yields b; from 100 to 200 at 0.25 gives
// 125.
Rgb mix(Rgb a, Rgb b, float towardsB) {
    auto channel = [towardsB](std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>(from + (to - from) * towardsB);
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

} // namespace demo
