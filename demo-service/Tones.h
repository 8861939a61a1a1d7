#pragma once

#include <string>

namespace demo::tones {

// A short PCM WAV file (16 kHz, 16-bit, mono) of three soft chimes; `index` picks the notes, so that the
// lessons sound different from one another.
void writeLessonSound(const std::string& path, int index);

} // namespace demo::tones
