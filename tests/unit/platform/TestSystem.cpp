/*
 * Holds the temporary folders and small file helpers of the tests. Each TempFolder enters its path
 * in one shared list when made and takes it out when destroyed, so liveTempFolders gives them in
 * order of creation.
 */
#include "TestSystem.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::vector<std::filesystem::path>& liveFolders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

} // namespace

std::vector<std::filesystem::path> testsystem::liveTempFolders() {
    return liveFolders();
}

TempFolder::TempFolder() {
    if (std::optional<std::filesystem::path> folder = testsystem::folderToTakeOver()) {
        path_ = std::move(*folder);
        takenOver_ = true;
    } else {
        std::random_device random;
        // create_directory returns false when the folder already exists, so another number is
        // drawn and two folders never share a path.
        do {
            path_ = std::filesystem::temp_directory_path() / ("platform-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    liveFolders().push_back(path_);
}

TempFolder::~TempFolder() {
    std::erase(liveFolders(), path_);
    if (takenOver_) return;
    std::error_code ignored;
    // A test may have taken rights away from the folder, and without them remove_all could not
    // empty it. Errors are dropped because a throw from a destructor would end the program.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}
