#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

// Holds answers of the fake service back until the test lets them go; opens by itself when it goes away,
// and then waits until every thread it held has left it.
class Gate {
public:
    ~Gate() {
        open();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return passing_ == 0; });
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        ++passing_;
        changed_.wait(lock, [&] { return open_; });
        --passing_;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int passing_ = 0;
};

} // namespace testsupport
