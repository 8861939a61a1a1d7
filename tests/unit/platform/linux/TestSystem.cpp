/*
 * Supplies the Linux side of the helpers that the platform tests share: locating the test binary,
 * running the Qt event loop until a condition holds, and killing a forked child at a chosen point.
 */
#include "TestSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsystem {

std::filesystem::path thisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// The backend serves its channel on Qt's event loop of the thread.
bool serveEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    // Polling every 5 ms lets the loop notice a condition that another thread fulfils, as well as
    // the deadline.
    check.start(std::chrono::milliseconds(5));
    if (!done()) loop.exec();
    return done();
}

// A forked process shares the folders of the test it was forked from.
std::optional<std::filesystem::path> folderToTakeOver() {
    return std::nullopt;
}

bool killedAtPoint(const std::function<void(const std::function<void()>& reached)>& body) {
    int signal[2];
    if (::pipe(signal) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::close(signal[0]);
        // The child reports the point with one byte and then sleeps until it is killed. If the
        // body returns without getting there, the child exits and the parent reads end of file, so
        // n is 0 and the result false.
        body([&] {
            const char here = 1;
            if (::write(signal[1], &here, 1) != 1) ::_exit(1);
            for (;;)
                ::pause();
        });
        ::_exit(1);
    }
    ::close(signal[1]);
    char here = 0;
    ssize_t n;
    while ((n = ::read(signal[0], &here, 1)) < 0 && errno == EINTR) {
    }
    ::close(signal[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return n == 1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

KnownLibrary knownLibrary() {
    return {"libc", 6, "malloc"};
}

} // namespace testsystem
