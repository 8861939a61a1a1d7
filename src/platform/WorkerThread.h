#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// A joinable thread whose stack size the caller chooses, which std::thread cannot: a program that starts many
// short-lived workers at once pays for each default stack (8 MiB on Linux) in mappings that the system's
// cache of stacks cannot hold.
class WorkerThread {
public:
    // Runs `body` on a new thread with room for at least `stackBytes` of stack. Throws std::system_error when
    // the system gives no thread. `body` must not throw.
    WorkerThread(std::size_t stackBytes, std::function<void()> body);
    // Joins the thread unless that has been done.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Returns once `body` has returned and the thread has ended, its own clean-up included.
    void join();
    // Joins the thread when it has ended, without waiting; true when it is joined.
    bool tryJoin();

private:
    struct Native;
    std::unique_ptr<Native> native_;
};

} // namespace platform
