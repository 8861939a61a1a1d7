#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

namespace platform {

// An existing plain file opened for reading from its start, piece by piece.
class InputFile {
public:
    // Throws std::system_error: std::errc::no_such_file_or_directory when nothing is at `path`,
    // std::errc::invalid_argument when something other than a plain file is (a folder, a device or a pipe
    // never reads as a file), else the system's own error.
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Puts up to `capacity` next bytes into `buffer` and returns their count, 0 at the end of the file.
    // Throws std::system_error when reading fails.
    std::size_t read(char* buffer, std::size_t capacity);

    // The file's permissions when it was opened.
    std::filesystem::perms permissions() const;

private:
    class Backend;
    std::unique_ptr<Backend> backend_;
};

} // namespace platform
