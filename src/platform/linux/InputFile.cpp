/*
 * Reads a regular file through a descriptor that the backend holds from construction to
 * destruction. The public class only forwards to it.
 */
#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {

class InputFile::Backend {
public:
    // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO, so the type check
    // below can refuse it.
    explicit Backend(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open");
        struct stat info;
        // A constructor that throws gets no destructor call, so the descriptor is closed by hand
        // here.
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            throw std::system_error(EINVAL, std::generic_category(), "open");
        }
        // The mask drops the file type: 0100644 becomes 0644.
        permissions_ = static_cast<std::filesystem::perms>(info.st_mode & 07777);
    }
    ~Backend() { ::close(fd_); }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // May return fewer bytes than `capacity`; with a non-zero capacity, 0 means the end of the
    // file.
    std::size_t read(char* buffer, std::size_t capacity) {
        ssize_t n;
        do {
            n = ::read(fd_, buffer, capacity);
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw std::system_error(errno, std::generic_category(), "read");
        return static_cast<std::size_t>(n);
    }

    std::filesystem::perms permissions() const { return permissions_; }

private:
    int fd_;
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
