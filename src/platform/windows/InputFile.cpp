/*
 * Reads a file on disk front to back through a Win32 handle and reports its permissions as they
 * were when it was opened. Opening fails with an exception for a missing file, a folder or
 * anything that is not a disk file, so an InputFile that exists has an open handle, which its
 * backend closes.
 */
#include "platform/InputFile.h"

#include "SystemError.h"

#include <windows.h>

#include <system_error>

namespace platform {
namespace {

[[noreturn]] void failOpen() {
    // Taken before anything else can overwrite the thread's last error.
    const DWORD error = ::GetLastError();
    // A missing file and a missing folder on the way to it both become the portable error, which
    // callers can test without Windows codes.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), "open");
    windows::throwLastError("open");
}

} // namespace

class InputFile::Backend {
public:
    // All three share modes are granted, so others may write, rename or delete the file while it
    // is being read.
    explicit Backend(const std::filesystem::path& path) {
        // Backup semantics let a folder open too, so that it is told apart from a missing file below.
        file_ =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) failOpen();
        BY_HANDLE_FILE_INFORMATION info;
        // Pipes and devices such as the console are refused along with folders. The handle is
        // closed by hand because the destructor does not run when a constructor throws.
        if (::GetFileType(file_) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file_, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ::CloseHandle(file_);
            throw std::system_error(std::make_error_code(std::errc::invalid_argument), "open");
        }
        // Windows keeps no permission bits; the read-only attribute stands for the missing write permission,
        // as the C runtime shows it.
        using std::filesystem::perms;
        permissions_ = perms::owner_read | perms::group_read | perms::others_read;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
            permissions_ |= perms::owner_write | perms::group_write | perms::others_write;
    }
    ~Backend() { ::CloseHandle(file_); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    std::size_t read(char* buffer, std::size_t capacity) {
        DWORD n = 0;
        // ReadFile counts in 32 bits, so a larger capacity is cut and the caller gets fewer bytes
        // than it asked for. At the end of the file the result is 0.
        const DWORD asked = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
        if (!::ReadFile(file_, buffer, asked, &n, nullptr)) windows::throwLastError("read");
        return n;
    }

    std::filesystem::perms permissions() const { return permissions_; }

private:
    HANDLE file_;
    std::filesystem::perms permissions_{};
};

InputFile::InputFile(const std::filesystem::path& path) : backend_(std::make_unique<Backend>(path)) {}

InputFile::~InputFile() = default;

std::size_t InputFile::read(char* buffer, std::size_t capacity) {
    return backend_->read(buffer, capacity);
}

std::filesystem::perms InputFile::permissions() const {
    return backend_->permissions();
}

} // namespace platform
