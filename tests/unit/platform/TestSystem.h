#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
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
// argument (the point to be killed at). True when the process was killed there. Where the system cannot copy
// a running process (Windows), the process runs the current test anew up to this call, in the TempFolders of
// this run (see folderToTakeOver()); the test must come there the same way.
bool killedAtPoint(const std::function<void(const std::function<void()>& reached)>& body);

// The folder a new TempFolder takes over instead of making one of its own: in a run started by killedAtPoint,
// the next one of the run it stands in for. nullopt everywhere else.
std::optional<std::filesystem::path> folderToTakeOver();

// The folders of the TempFolders alive now, oldest first.
std::vector<std::filesystem::path> liveTempFolders();

// A library every system of this kind has, and a function it exports.
struct KnownLibrary {
    std::string stem;
    int version;
    const char* function;
};
KnownLibrary knownLibrary();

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
    // Taken over from the run a killed process stands in for, which removes it.
    bool takenOver_ = false;
};

void writeFile(const std::filesystem::path& path, const std::string& content);
std::string readFile(const std::filesystem::path& path);
// The names of the entries of `folder`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);
