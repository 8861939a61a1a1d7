#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace demo {

class CourseService;
class LessonVideos;

// Puts the endpoints, the media files and the request log on an HTTP server.
// POST with a form to each endpoint; GET (with Range) for everything under /media/, where a lesson video is
// made on its first request.
void installRoutes(httplib::Server& server, CourseService& service, LessonVideos& videos,
                   const std::filesystem::path& dataDir);

} // namespace demo
