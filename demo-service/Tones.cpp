#include "Tones.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace demo::tones {

namespace {

constexpr int sampleRate = 16000;
constexpr double noteSeconds = 0.8;
constexpr std::array<double, 8> pentatonic = {523.25, 587.33,  659.25,  783.99,
                                              880.00, 1046.50, 1174.66, 1318.51};

void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

void writeLessonSound(const std::string& path, int index) {
    const int noteSamples = static_cast<int>(sampleRate * noteSeconds);
    std::vector<std::int16_t> samples;
    samples.reserve(noteSamples * 3);
    for (int note = 0; note < 3; ++note) {
        const double frequency = pentatonic[(index + note * (index % 3 + 2)) % pentatonic.size()];
        for (int i = 0; i < noteSamples; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double attack = std::min(1.0, t / 0.01);
            const double release = std::min(1.0, (noteSeconds - t) / 0.02);
            const double envelope = attack * release * std::exp(-3.0 * t);
            const double wave = std::sin(2 * std::numbers::pi * frequency * t) +
                                0.3 * std::sin(4 * std::numbers::pi * frequency * t);
            samples.push_back(static_cast<std::int16_t>(9000.0 * envelope * wave));
        }
    }

    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    std::string header = "RIFF";
    putLittleEndian(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    putLittleEndian(header, 16, 4);             // format block size
    putLittleEndian(header, 1, 2);              // PCM
    putLittleEndian(header, 1, 2);              // mono
    putLittleEndian(header, sampleRate, 4);     // samples per second
    putLittleEndian(header, sampleRate * 2, 4); // bytes per second
    putLittleEndian(header, 2, 2);              // bytes per sample frame
    putLittleEndian(header, 16, 2);             // bits per sample
    header += "data";
    putLittleEndian(header, dataBytes, 4);

    std::ofstream out(path, std::ios::binary);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (std::int16_t sample : samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        const char bytes[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
        out.write(bytes, 2);
    }
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace demo::tones
