/*
 * Builds three notes one after another, each a sine with a quieter octave above it, shaped by a
 * decaying envelope.
 */
#include "Tones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace demo::tones {

namespace {

constexpr double noteSeconds = 0.8;
constexpr std::array<double, 8> pentatonic = {523.25, 587.33,  659.25,  783.99,
                                              880.00, 1046.50, 1174.66, 1318.51};

} // namespace

std::vector<float> lessonChimes(int index, int sampleRate) {
    const int noteSamples = static_cast<int>(sampleRate * noteSeconds);
    std::vector<float> samples;
    samples.reserve(noteSamples * 3);
    for (int note = 0; note < 3; ++note) {
        // The step between notes is 2, 3 or 4, and the sum wraps round the table. Index 4 steps by
        // 3 and takes entries 4, 7 and 2: 880.00, 1318.51 and 659.25 Hz.
        const double frequency = pentatonic[(index + note * (index % 3 + 2)) % pentatonic.size()];
        for (int i = 0; i < noteSamples; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // The short ramps at both ends avoid clicks where notes meet.
            const double attack = std::min(1.0, t / 0.01);
            const double release = std::min(1.0, (noteSeconds - t) / 0.02);
            const double envelope = attack * release * std::exp(-3.0 * t);
            const double wave = std::sin(2 * std::numbers::pi * frequency * t) +
                                0.3 * std::sin(4 * std::numbers::pi * frequency * t);
            // The two sines add up to at most 1.3, so samples stay within about 0.35.
            samples.push_back(static_cast<float>(0.27 * envelope * wave));
        }
    }
    return samples;
}

} // namespace demo::tones
