#pragma once

#include "Lettering.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

class Database;

// Makes each lesson's video on its first request and keeps it under the lessons folder, so that a course of a
// thousand lessons costs nothing at start and each video is made once.
class LessonVideos {
public:
    LessonVideos(Database& db, std::filesystem::path folder);

    // The file names that the answers carry: course lessons by item id, free-trial lessons by position.
    static std::string courseLessonFile(std::int64_t itemId);
    static std::string freeLessonFile(std::int64_t position);

    // The video of a file name as above, made now if it is not there yet; nullopt for a name of no lesson.
    std::optional<std::filesystem::path> videoOf(std::string_view fileName);

private:
    std::optional<struct LessonSlide> slideOf(std::string_view fileName);

    Database& db_;
    std::filesystem::path folder_;
    std::mutex making_; // one video at a time: the encoder already keeps a core busy
    Lettering lettering_;
};

} // namespace demo
