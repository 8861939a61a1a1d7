// Times a player from its start to the first picture of the demo lesson on the screen, and reads its resident
// memory a while after that, the same way whatever the player: it starts the player, grabs the whole screen
// every 25 ms and looks for the lesson's amber ball, which nothing else on the screen has. No player is asked
// anything, so each does exactly the work it does for a learner.
//
//   bench_first_frame SETTLE_SECONDS PROGRAM [ARGUMENT...]
//
// prints "MILLISECONDS RESIDENT_KIB", with "-" for the milliseconds when no picture came within 20 s.
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto grabEvery = 25ms;
constexpr auto longestWait = 20s;
// The ball is a disc of radius 12 in a 640×360 frame; scaled, converted to YUV and back it keeps about this
// many pixels near its colour, and far more than any few stray ones.
constexpr int ballPixels = 150;

bool isBall(const std::uint8_t* bgrx) {
    const auto near = [](int value, int wanted, int by) { return std::abs(value - wanted) <= by; };
    return near(bgrx[2], 0xFF, 40) && near(bgrx[1], 0xC1, 40) && near(bgrx[0], 0x07, 60);
}

bool ballShown(xcb_connection_t* x, xcb_screen_t* screen) {
    const auto cookie = xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                      screen->width_in_pixels, screen->height_in_pixels, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(x, cookie, nullptr), &std::free);
    if (!image || image->depth != 24) return false;
    const std::uint8_t* pixel = xcb_get_image_data(image.get());
    const int bytes = xcb_get_image_data_length(image.get());
    int found = 0;
    for (int at = 0; at + 4 <= bytes && found < ballPixels; at += 4)
        found += isBall(pixel + at);
    return found >= ballPixels;
}

long residentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SETTLE_SECONDS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const auto settle = std::chrono::duration<double>(std::atof(argv[1]));
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    if (ballShown(x, screen)) {
        std::fprintf(stderr, "the lesson's ball is already on the screen\n");
        return 1;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    bool shown = false;
    Clock::time_point next = start;
    while (!(shown = ballShown(x, screen)) && Clock::now() - start < longestWait) {
        next += grabEvery;
        std::this_thread::sleep_until(next);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::this_thread::sleep_for(settle);
    const long kib = residentKib(pid);
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(200ms);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    if (shown)
        std::printf("%lld %ld\n", static_cast<long long>(ms), kib);
    else
        std::printf("- %ld\n", kib);
    return 0;
}
