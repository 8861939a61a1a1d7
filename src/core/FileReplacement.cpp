/*
 * Runs the system calls that swap a file's content: lock the folder, create a temporary file
 * beside the target, write through a buffer, flush, close and rename. The folder stays open
 * throughout because its descriptor holds the lock and serves the last fsync. fd_ and temporary_
 * tell the destructor what is left to clean up.
 */
#include "FileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FileReplacement::FileReplacement(std::string target) : target_(std::move(target)) {
    folder_ = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) fail("open folder");
    // Where the file system offers no locks, writers go unordered as before; the rename still keeps
    // every file whole.
    while (::flock(folder_, LOCK_EX) != 0 && errno == EINTR) {
    }
    temporary_ = target_ + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        // The destructor does not run when a constructor throws, so the folder is closed here;
        // errno is saved because close may change it.
        const int savedErrno = errno;
        temporary_.clear();
        ::close(folder_);
        errno = savedErrno;
        fail("create temporary file");
    }
    buffer_.reserve(kBufferSize);
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    ::close(folder_);
}

void FileReplacement::setMode(mode_t mode) {
    if (::fchmod(fd_, mode) != 0) fail("fchmod");
}

void FileReplacement::write(std::string_view bytes) {
    if (bytes.empty()) return;
    lastByte_ = bytes.back();
    // Flushing first keeps the bytes in order: with 60000 buffered, 10000 more would pass 65536,
    // so the old bytes go out before the new ones are buffered.
    if (buffer_.size() + bytes.size() > kBufferSize) flushBuffer();
    if (bytes.size() >= kBufferSize) {
        writeAll(bytes);
    } else {
        buffer_.append(bytes);
    }
}

void FileReplacement::flushBuffer() {
    writeAll(buffer_);
    buffer_.clear();
}

void FileReplacement::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write");
        }
        // One call may write only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void FileReplacement::commit() {
    flushBuffer();
    // The content must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd_) != 0) fail("fsync");
    const int fd = fd_;
    // Reset before closing, so the destructor does not close the descriptor again if close reports
    // an error.
    fd_ = -1;
    if (::close(fd) != 0) fail("close");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("rename");
    temporary_.clear();
    // The rename itself lasts only once the folder that records it is on disk.
    if (::fsync(folder_) != 0) fail("fsync folder");
}
