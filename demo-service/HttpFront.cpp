#include "HttpFront.h"

#include "CourseService.h"
#include "LessonVideos.h"
#include "Secrets.h"
#include "TextInput.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace demo {

namespace {

using Clock = std::chrono::steady_clock;

// Each request is read, answered and logged on one worker thread, so the start time can wait there.
thread_local Clock::time_point requestStart;

bool isEndpoint(const std::string& path) {
    for (const auto& endpoint : CourseService::endpoints())
        if (path == endpoint.path) return true;
    return false;
}

// The endpoint's fields from the form body, or nullopt when one is missing or is not UTF-8.
std::optional<Form> formOf(const httplib::Request& request, const CourseService::Endpoint& endpoint) {
    Form form;
    for (const char* name : endpoint.fields) {
        if (!request.has_param(name)) return std::nullopt;
        std::string value = request.get_param_value(name);
        if (!text::isValidUtf8(value)) return std::nullopt;
        form.emplace(name, std::move(value));
    }
    return form;
}

void logRequest(const httplib::Request& request, const httplib::Response& response) {
    const double milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
    // Only the path: no form field, query or cookie reaches the log.
    std::fprintf(stderr, "%s %s %d %.1fms\n", request.method.c_str(), request.path.c_str(), response.status,
                 milliseconds);
}

} // namespace

void installRoutes(httplib::Server& server, CourseService& service, LessonVideos& videos,
                   const std::filesystem::path& dataDir) {
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        requestStart = Clock::now();
        if (request.method != "POST" && isEndpoint(request.path)) {
            response.status = 405;
            response.set_header("Allow", "POST");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger(logRequest);
    // A fault of the service shows as a bare 500 in the log and to the client, with no detail.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                    std::exception_ptr) { response.status = 500; });

    for (const auto& endpoint : CourseService::endpoints())
        server.Post(endpoint.path, [&service, &endpoint](const httplib::Request& request,
                                                         httplib::Response& response) {
            auto form = formOf(request, endpoint);
            if (!form) {
                response.status = 400;
                return;
            }
            Answer answer = (service.*endpoint.answer)(*form);
            if (answer.sessionStarted)
                response.set_header("Set-Cookie", "qvlsid=" + secrets::randomHex(16) + "; Path=/; HttpOnly");
            response.set_content(answer.packet.xml(), "text/xml; charset=UTF-8");
        });

    server.set_file_extension_and_mimetype_mapping("jpg", "image/jpeg");
    server.set_file_extension_and_mimetype_mapping("mp4", "video/mp4");
    // A video already made is a plain file under the mount point; this route only sees the first request.
    server.set_mount_point("/media", (dataDir / "media").string());
    server.Get(R"(/media/lessons/([a-z0-9-]+\.mp4))",
               [&videos](const httplib::Request& request, httplib::Response& response) {
                   const auto video = videos.videoOf(request.matches[1].str());
                   if (!video) {
                       response.status = 404;
                       return;
                   }
                   std::ifstream file(*video, std::ios::binary);
                   response.set_content(std::string(std::istreambuf_iterator<char>(file), {}), "video/mp4");
               });
}

} // namespace demo
