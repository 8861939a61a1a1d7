#pragma once

#include <filesystem>
#include <string>

namespace demo {

class Lettering;

// What a lesson's video shows and says.
struct LessonSlide {
    std::string course;
    std::string lesson;
    int index = 0; // picks the colours and the chimes, so that neighbouring lessons differ
};

namespace video {

inline constexpr int lessonSeconds = 24;
inline constexpr int frameWidth = 640;
inline constexpr int frameHeight = 360;

// Writes an MP4 file (H.264 picture, AAC sound) of `lessonSeconds`: a slide with the course and lesson
// title, a ball that crosses a track in step with the time, and the clock; the sound is a chime and the
// titles read aloud, again every eight seconds, so that sound follows any seek. Throws std::runtime_error on
// failure.
void writeLessonVideo(const std::filesystem::path& path, const LessonSlide& slide, Lettering& lettering);

} // namespace video
} // namespace demo
