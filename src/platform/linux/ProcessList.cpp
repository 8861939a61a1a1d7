#include "platform/ProcessList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

bool isProcessFolder(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A program replaced on disk while it runs (an update, for instance) still counts as that program.
std::string withoutDeletedMark(std::string path) {
    constexpr std::string_view mark = " (deleted)";
    if (path.size() > mark.size() && path.ends_with(mark)) path.resize(path.size() - mark.size());
    return path;
}

// The player's channel takes only peers running as this user, so a process of another user (or one that
// cannot be looked at) is never this learner's player.
bool runsAsThisUser(const fs::path& processFolder) {
    std::ifstream status(processFolder / "status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("Uid:")) continue;
        std::istringstream ids(line.substr(4));
        uid_t real = 0;
        uid_t effective = 0;
        return ids >> real >> effective && effective == ::getuid();
    }
    return false;
}

std::string firstCommandWord(const fs::path& cmdline) {
    std::ifstream in(cmdline, std::ios::binary);
    std::string word;
    std::getline(in, word, '\0');
    return word;
}

std::string programPathOf(const fs::path& processFolder) {
    std::error_code error;
    const fs::path exe = fs::read_symlink(processFolder / "exe", error);
    if (!error && !exe.empty()) return withoutDeletedMark(exe.string());
    return firstCommandWord(processFolder / "cmdline");
}

} // namespace

std::vector<std::string> runningProgramPaths() {
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        if (!isProcessFolder(*it) || !runsAsThisUser(it->path())) continue;
        std::string path = programPathOf(it->path());
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string programFileName(std::string_view stem) {
    return std::string(stem);
}

} // namespace platform
