#pragma once

#include <string_view>
#include <vector>

namespace demo::voice {

// The rate of every sample that `spoken` returns.
inline constexpr int sampleRate = 22050;

// `utf8` read aloud in Mandarin with espeak-ng, mono samples from -1 to 1; empty when the machine has no
// Mandarin voice. Safe to call from any thread (the speech engine is one per process, so calls take turns).
std::vector<float> spoken(std::string_view utf8);

} // namespace demo::voice
