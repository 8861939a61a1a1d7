#include "LessonVideos.h"

#include "Database.h"
#include "LessonVideo.h"

#include <charconv>

namespace demo {

namespace {

constexpr std::string_view courseLessonPrefix = "lesson-";
constexpr std::string_view freeLessonPrefix = "lesson-free-";
constexpr std::string_view videoSuffix = ".mp4";

// The number between `prefix` and the suffix, when the name is exactly that, the number written as the
// answers write it. Any other spelling of it (zeros in front) would make and keep one more video per
// spelling.
std::optional<std::int64_t> numberIn(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(videoSuffix)) return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - videoSuffix.size());
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size() || value < 0 ||
        std::to_string(value) != digits)
        return std::nullopt;
    return value;
}

} // namespace

LessonVideos::LessonVideos(Database& db, std::filesystem::path folder)
    : db_(db), folder_(std::move(folder)) {}

std::string LessonVideos::courseLessonFile(std::int64_t itemId) {
    return std::string(courseLessonPrefix) + std::to_string(itemId) + std::string(videoSuffix);
}

std::string LessonVideos::freeLessonFile(std::int64_t position) {
    return std::string(freeLessonPrefix) + std::to_string(position) + std::string(videoSuffix);
}

std::optional<LessonSlide> LessonVideos::slideOf(std::string_view fileName) {
    std::vector<Database::Row> found;
    std::int64_t index = 0;
    // The order of the tests does not matter: read as a course lesson, "lesson-free-3.mp4" leaves
    // "free-3", which is no number.
    if (const auto position = numberIn(fileName, freeLessonPrefix)) {
        found = db_.rows("SELECT '免费试听', name FROM free_items WHERE position = ? AND video IS NOT NULL",
                         {*position});
        index = *position;
    } else if (const auto itemId = numberIn(fileName, courseLessonPrefix)) {
        found = db_.rows("SELECT c.name, i.name FROM items i JOIN courses c ON c.id = i.course_id"
                         " WHERE i.id = ? AND i.video IS NOT NULL",
                         {*itemId});
        index = *itemId;
    }
    if (found.empty()) return std::nullopt;
    // The remainder fits an int whatever the id: 12345 becomes 345.
    return LessonSlide{found[0][0], found[0][1], static_cast<int>(index % 1000)};
}

std::optional<std::filesystem::path> LessonVideos::videoOf(std::string_view fileName) {
    const auto slide = slideOf(fileName);
    if (!slide) return std::nullopt;
    const std::filesystem::path path = folder_ / fileName;
    // Held from the test to the rename, so that a second request for the same video waits and then
    // finds it. It also guards lettering_, which changes as it draws.
    const std::lock_guard lock(making_);
    if (!std::filesystem::exists(path)) {
        // Written aside and renamed, so that no request ever serves half a video.
        std::filesystem::path partial = path;
        partial += ".part";
        // If this throws, the final name does not exist yet and the next request tries again.
        video::writeLessonVideo(partial, *slide, lettering_);
        std::filesystem::rename(partial, path);
    }
    return path;
}

} // namespace demo
