#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the contract tests need from the system they run on, without naming it: each backend's test folder
// implements these.
namespace testsystem {

// The path of the running test program.
std::filesystem::path thisProgram();

// Serves this thread's event loop until `done` returns true or `limit` has passed; false on the limit.
bool serveEventsUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs `body` in a process of its own and kills that process, without warning, once `body` has called its
// argument (the point to be killed at). True when the process was killed there.
bool killedAtPoint(const std::function<void(const std::function<void()>& reached)>& body);

} // namespace testsystem

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);
// The names of the entries of `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);
