#include "platform/FileReplacement.h"

#include "platform/Paths.h"
#include "platform/ReplacementNames.h"
#include "platform/WriteBuffer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lock of a folder's replacements is a file in this user's runtime folder, named after the folder's
// identity (device and inode), so that every spelling of the path meets the same one. No other user can open
// it, whereas a lock on the folder itself, or on a file in a folder others may read, could be held by anyone
// who can read there, freezing this user's writes. -1 where it cannot be had (no runtime folder of this
// user's own): writers then go unordered, and the rename still keeps every file whole.
int lockFolder(int folder) {
    struct stat identity {};
    if (::fstat(folder, &identity) != 0) return -1;
    std::filesystem::path runtime;
    try {
        runtime = runtimeDirectory();
    } catch (const std::system_error&) {
        return -1;
    }
    char name[64];
    std::snprintf(name, sizeof name, "qvl-folder-%llx-%llx.lock",
                  static_cast<unsigned long long>(identity.st_dev),
                  static_cast<unsigned long long>(identity.st_ino));
    const int lock = ::open((runtime / name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) return -1;
    int locked;
    while ((locked = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked == 0) return lock;
    ::close(lock);
    return -1;
}

// Under the folder lock no other writer of the target is at work, so a temporary file of its name is one a
// writer left when it was killed.
void removeLeftTemporaries(int folder, const std::string& targetName) {
    const int listed = ::dup(folder);
    if (listed < 0) return;
    DIR* entries = ::fdopendir(listed);
    if (!entries) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries))
        if (isTemporaryName(entry->d_name, targetName)) ::unlinkat(folder, entry->d_name, 0);
    ::closedir(entries);
}

} // namespace

class FileReplacement::Backend {
public:
    explicit Backend(std::string target);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void setPermissions(std::filesystem::perms permissions);
    void write(std::string_view bytes);
    void commit();

private:
    void nameUnnamedFile();
    void writeAll(std::string_view bytes);

    std::string target_;
    // Empty while the temporary file has no name.
    std::string temporary_;
    int folder_ = -1;
    int lock_ = -1;
    int fd_ = -1;
    WriteBuffer buffer_{[this](std::string_view bytes) { writeAll(bytes); }};
};

FileReplacement::Backend::Backend(std::string target) : target_(std::move(target)) {
    folder_ = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) fail("open folder");
    lock_ = lockFolder(folder_);
    if (lock_ >= 0) removeLeftTemporaries(folder_, fileNameOf(target_));
    // An unnamed file vanishes with a writer that is killed before commit(); it gets its name only there.
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        do {
            temporary_ = folderOf(target_) + "/" + temporaryName(fileNameOf(target_));
            fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd_ < 0 && errno == EEXIST);
    }
    if (fd_ < 0) {
        const int savedErrno = errno;
        temporary_.clear();
        if (lock_ >= 0) ::close(lock_);
        ::close(folder_);
        errno = savedErrno;
        fail("create temporary file");
    }
}

FileReplacement::Backend::~Backend() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    if (lock_ >= 0) ::close(lock_);
    ::close(folder_);
}

void FileReplacement::Backend::setPermissions(std::filesystem::perms permissions) {
    if (::fchmod(fd_, static_cast<mode_t>(permissions) & 07777) != 0) fail("fchmod");
}

void FileReplacement::Backend::write(std::string_view bytes) {
    buffer_.write(bytes);
}

void FileReplacement::Backend::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void FileReplacement::Backend::nameUnnamedFile() {
    // A name cannot be taken over by a link, so the file gets a fresh one beside the target first; linking
    // through /proc needs no privilege, unlike linking the descriptor itself.
    const std::string source = "/proc/self/fd/" + std::to_string(fd_);
    for (;;) {
        std::string name = folderOf(target_) + "/" + temporaryName(fileNameOf(target_));
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            return;
        }
        if (errno != EEXIST) fail("link temporary file");
    }
}

void FileReplacement::Backend::commit() {
    buffer_.flush();
    if (::fsync(fd_) != 0) fail("fsync");
    if (temporary_.empty()) nameUnnamedFile();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail("close");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("rename");
    temporary_.clear();
    // The rename itself lasts only once the folder that records it is on disk.
    if (::fsync(folder_) != 0) fail("fsync folder");
}

FileReplacement::FileReplacement(const std::filesystem::path& target)
    : backend_(std::make_unique<Backend>(target.string())) {}

FileReplacement::~FileReplacement() = default;

void FileReplacement::setPermissions(std::filesystem::perms permissions) {
    backend_->setPermissions(permissions);
}

void FileReplacement::write(std::string_view bytes) {
    backend_->write(bytes);
}

void FileReplacement::commit() {
    backend_->commit();
}

} // namespace platform
