#pragma once

#include <filesystem>

namespace httplib {
class Server;
}

namespace demo {

class CourseService;

// Puts the endpoints, the media files and the request log on an HTTP server.
// POST with a form to each endpoint; GET (with Range) for everything under /media/.
void installRoutes(httplib::Server& server, CourseService& service, const std::filesystem::path& dataDir);

} // namespace demo
