#pragma once

#include <vector>

namespace demo::tones {

// Three soft chimes (about 2.4 s), mono samples from -1 to 1 at `sampleRate`; `index` picks the notes, so
// that the lessons sound different from one another.
std::vector<float> lessonChimes(int index, int sampleRate);

} // namespace demo::tones
