/*
 * Draws small JPEG pictures for rooms, courses and learners: a palette colour, a shape and some
 * characters of the name. Each writer picks its colour from the index, draws the shape in a tint
 * or the plain colour, puts white letters on top and saves the file. The order of drawing matters,
 * since later steps cover earlier ones.
 */
#include "Pictures.h"

#include "Canvas.h"
#include "Lettering.h"
#include "TextInput.h"

#include <array>
#include <cmath>

namespace demo::pictures {

namespace {

constexpr std::array<Rgb, 12> palette = {{
    {0xE5, 0x39, 0x35},
    {0x1E, 0x88, 0xE5},
    {0x43, 0xA0, 0x47},
    {0xFB, 0x8C, 0x00},
    {0x8E, 0x24, 0xAA},
    {0x00, 0x89, 0x7B},
    {0xD8, 0x1B, 0x60},
    {0x39, 0x49, 0xAB},
    {0x7C, 0xB3, 0x42},
    {0xF4, 0x51, 0x1E},
    {0x00, 0xAC, 0xC1},
    {0x6D, 0x4C, 0x41},
}};
constexpr Rgb white{255, 255, 255};

// One of six shapes centred on (cx, cy) with half-size r.
void drawShape(Canvas& canvas, int kind, float cx, float cy, float r, Rgb colour) {
    // The box encloses the shape, and each test below decides which points inside it are coloured.
    const Canvas::Box box{cx - r, cy - r, cx + r, cy + r};
    switch (kind % 6) {
    case 0:
        canvas.fill(
            box, [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; }, colour);
        break;
    // A ring whose hole is 0.6 of the radius: with r = 40, points from 24 to 40 away from the
    // centre.
    case 1:
        canvas.fill(
            box,
            [=](float x, float y) {
                const float d = std::hypot(x - cx, y - cy);
                return d <= r && d >= r * 0.6f;
            },
            colour);
        break;
    case 2:
        canvas.fill(
            box,
            [=](float x, float y) {
                return std::fabs(x - cx) <= r * 0.85f && std::fabs(y - cy) <= r * 0.85f;
            },
            colour);
        break;
    // A triangle with its tip at the top. The half-width grows evenly from 0 to r at the base, so
    // it is r / 2 halfway down.
    case 3:
        canvas.fill(
            box,
            [=](float x, float y) {
                const float top = cy - r, bottom = cy + r * 0.8f;
                if (y < top || y > bottom) return false;
                return std::fabs(x - cx) <= (y - top) / (bottom - top) * r;
            },
            colour);
        break;
    // A diamond: the horizontal and vertical distances together may not exceed r.
    case 4:
        canvas.fill(
            box, [=](float x, float y) { return std::fabs(x - cx) + std::fabs(y - cy) <= r; }, colour);
        break;
    // A disc with diagonal stripes. x + y is constant along a diagonal, and every second band is
    // filled; with r = 40 a band spans 14 units of x + y.
    default:
        canvas.fill(
            box,
            [=](float x, float y) {
                return std::hypot(x - cx, y - cy) <= r && static_cast<int>((x + y) / (r * 0.35f)) % 2 == 0;
            },
            colour);
    }
}

// The first `count` characters of a name.
std::string leading(std::string_view utf8, std::size_t count) {
    std::string result;
    // Copies whole UTF-8 sequences, so a character is never split: two Chinese characters of three
    // bytes each give six bytes. A shorter name is returned whole.
    for (std::size_t i = 0; i < utf8.size() && count > 0; --count) {
        const std::size_t length = text::sequenceLength(static_cast<unsigned char>(utf8[i]));
        result.append(utf8.substr(i, length));
        i += length;
    }
    return result;
}

} // namespace

void writeRoomFace(const std::string& path, std::string_view roomName, int index, Lettering& lettering) {
    // Colours repeat after 12 and shapes after 6, so index 13 looks like index 1.
    const Rgb ground = palette[index % palette.size()];
    Canvas canvas(100, 100, ground);
    drawShape(canvas, index, 50, 50, 40, mix(ground, white, 0.3f));
    lettering.drawCentred(canvas, leading(roomName, 2), 50, 62, 32, white);
    canvas.saveJpeg(path);
}

void writeCourseCover(const std::string& path, std::string_view courseName, int index, Lettering& lettering) {
    const Rgb ground = palette[index % palette.size()];
    Canvas canvas(114, 159, mix(ground, white, 0.85f));
    canvas.fill(
        {0, 0, 114, 62}, [](float, float) { return true; }, ground);
    drawShape(canvas, index, 57, 108, 36, mix(ground, white, 0.35f));
    // Up to two lines of five characters fit the band at the top.
    const std::u32string characters = codePoints(courseName);
    const std::size_t lines = characters.size() > 5 ? 2 : 1;
    // Rounds up, so that the first line takes the odd character: seven characters make lines of
    // four and three.
    const std::size_t perLine = (characters.size() + lines - 1) / lines;
    for (std::size_t line = 0; line < lines; ++line) {
        // The inner call turns a count of characters into a byte offset. With seven Chinese
        // characters of three bytes, the second line starts at byte 12.
        const std::string text =
            leading(courseName.substr(leading(courseName, perLine * line).size()), perLine);
        // A single line sits at 40, in the middle of the band; two lines sit at 28 and 50.
        const int baseline = lines == 1 ? 40 : 28 + static_cast<int>(line) * 22;
        lettering.drawCentred(canvas, text, 57, baseline, 18, white);
    }
    canvas.saveJpeg(path);
}

void writeLearnerPicture(const std::string& path, std::string_view learnerName, int index,
                         Lettering& lettering) {
    // 5 and 12 share no divisor, so twelve indexes in a row get twelve different colours, and
    // neighbours lie apart in the palette: 0, 1 and 2 take entries 3, 8 and 1.
    const Rgb ground = palette[(index * 5 + 3) % palette.size()];
    Canvas canvas(120, 120, mix(ground, white, 0.8f));
    drawShape(canvas, 0, 60, 60, 52, ground);
    lettering.drawCentred(canvas, leading(learnerName, 1), 60, 80, 56, white);
    canvas.saveJpeg(path);
}

} // namespace demo::pictures
