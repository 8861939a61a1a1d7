#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

// Holds answers of the fake service back until the test lets them go; opens by itself when it goes away.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

} // namespace testsupport
