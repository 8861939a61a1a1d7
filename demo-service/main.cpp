// qvl-demo-service: a reference course service on loopback for the client, its demo and its tests.
#include "CourseService.h"
#include "Database.h"
#include "HttpFront.h"
#include "LessonVideos.h"
#include "Options.h"
#include "Seed.h"
#include "Sessions.h"

#include <httplib.h>
#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

constexpr const char* listenHost = "127.0.0.1";

// SIGINT and SIGTERM are blocked in every thread and taken by the main thread alone, which then stops the
// server from the outside: no work happens in a signal handler.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

int run(const demo::Options& options) {
    const std::filesystem::path dataDir = options.dataDir;
    std::filesystem::create_directories(dataDir);
    demo::Database db((dataDir / "demo.sqlite").string());
    demo::seedIfNew(db, dataDir);

    httplib::Server server;
    // An idle kept-alive connection holds its worker, and a stop waits for it: keep that wait short.
    server.set_keep_alive_timeout(1);
    server.set_payload_max_length(1 << 20);
    // Without the library's SO_REUSEPORT: a second service on a port in use must fail, not share the port.
    server.set_socket_options([](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    const int port = options.port == 0 ? server.bind_to_any_port(listenHost)
                                       : (server.bind_to_port(listenHost, options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "qvl-demo-service: cannot listen on %s:%d\n", listenHost, options.port);
        return 1;
    }
    const std::string address = "http://" + std::string(listenHost) + ":" + std::to_string(port);

    demo::Sessions sessions{std::chrono::seconds(options.sessionIdleSeconds)};
    demo::CourseService service(db, sessions,
                                {options.mediaBase.empty() ? address : options.mediaBase,
                                 *demo::parseVersion(options.minVersion), options.minVersion});
    demo::LessonVideos videos(db, dataDir / "media" / demo::lessonsFolder);
    demo::installRoutes(server, service, videos, dataDir);

    std::thread listener([&server] { server.listen_after_bind(); });
    // A stop before the server runs would be lost, so the address (the sign that stopping works) waits.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("%s\n", address.c_str());
    std::fflush(stdout);

    const sigset_t signals = stopSignals();
    int signal = 0;
    sigwait(&signals, &signal);
    server.stop();
    listener.join();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(demo::usageText, stdout);
        return 0;
    }
    std::string error;
    const auto options = demo::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "qvl-demo-service: %s\n%s", error.c_str(), demo::usageText);
        return 2;
    }
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (sodium_init() < 0) {
        std::fprintf(stderr, "qvl-demo-service: libsodium cannot start\n");
        return 1;
    }
    try {
        return run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvl-demo-service: %s\n", e.what());
        return 1;
    }
}
