#include "platform/FileReplacement.h"

#include "SystemError.h"
#include "WideText.h"
#include "platform/ReplacementNames.h"
#include "platform/WriteBuffer.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace platform {
namespace {

// How long a reader may keep the target open before the replacement gives up: about two seconds.
constexpr int kMoveAttempts = 200;
constexpr DWORD kMoveRetryMilliseconds = 10;

using windows::throwLastError;

class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(HANDLE handle = nullptr) {
        if (handle_) ::CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_;
};

// How long a writer waits for the folder lock before it goes on without it.
constexpr DWORD kLockWaitMilliseconds = 5000;

// Windows locks no folder, and a lock file would stay in the folder for all to see, so the folder lock is a
// named mutex. It is named after the folder's identity (its volume and file index), so every spelling of the
// path meets the same one, and the system releases it when its holder dies. It lives in the session's own
// namespace, where no other session can take the name, and it is waited for a few seconds at most, so that no
// holder can freeze a write for good. Where it cannot be had, writers go unordered; the replacement still
// keeps every file whole.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder) {
        Handle handle(::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info;
        if (!handle || !::GetFileInformationByHandle(handle.get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            if (handle) ::SetLastError(ERROR_DIRECTORY);
            throwLastError("open folder");
        }
        wchar_t name[96];
        std::swprintf(name, sizeof name / sizeof *name, L"Local\\qvl-folder-lock-%08lx-%08lx%08lx",
                      info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
        mutex_ = ::CreateMutexW(nullptr, FALSE, name);
        if (!mutex_) return;
        const DWORD waited = ::WaitForSingleObject(mutex_, kLockWaitMilliseconds);
        // An abandoned mutex is owned all the same: its holder was killed.
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~FolderLock() {
        if (held_) ::ReleaseMutex(mutex_);
        if (mutex_) ::CloseHandle(mutex_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// Under the folder lock no other writer of the target is at work, so a temporary file of its name is one a
// writer left when it was killed between unmarking it for deletion and putting it in place.
void removeLeftTemporaries(const std::filesystem::path& folder, const std::wstring& targetName) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(
        (folder / (windows::widen(temporaryNamePrefix(windows::narrow(targetName))) + L"*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (isTemporaryName(windows::narrow(found.cFileName), windows::narrow(targetName)))
            ::DeleteFileW((folder / found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

void setDeletedOnClose(HANDLE file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(deleted)};
    if (!::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition))
        throwLastError("set disposition");
}

} // namespace

class FileReplacement::Backend {
public:
    explicit Backend(const std::filesystem::path& target);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void writeAll(std::string_view bytes);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FolderLock lock_;
    Handle file_;
    WriteBuffer buffer_{[this](std::string_view bytes) { writeAll(bytes); }};
};

FileReplacement::Backend::Backend(const std::filesystem::path& target)
    : target_(std::filesystem::absolute(target)), lock_(target_.parent_path()) {
    const std::filesystem::path folder = target_.parent_path();
    const std::wstring targetName = target_.filename().wstring();
    if (lock_.held()) removeLeftTemporaries(folder, targetName);
    for (;;) {
        temporary_ = folder / windows::widen(temporaryName(windows::narrow(targetName)));
        file_.reset(::CreateFileW(temporary_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_ || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) throwLastError("create temporary file");
    // Until commit() the file is deleted when its handle closes, which the system does for a writer that is
    // killed, too: nothing is left behind.
    try {
        setDeletedOnClose(file_.get(), true);
    } catch (...) {
        file_.reset();
        ::DeleteFileW(temporary_.c_str());
        throw;
    }
}

FileReplacement::Backend::~Backend() = default;

void FileReplacement::Backend::write(std::string_view bytes) {
    buffer_.write(bytes);
}

void FileReplacement::Backend::writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD asked = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
        DWORD n = 0;
        if (!::WriteFile(file_.get(), bytes.data(), asked, &n, nullptr)) throwLastError("write");
        bytes.remove_prefix(n);
    }
}

void FileReplacement::Backend::commit() {
    buffer_.flush();
    if (!::FlushFileBuffers(file_.get())) throwLastError("flush");
    setDeletedOnClose(file_.get(), false);
    file_.reset();
    // Write-through: the call returns once the move is on disk. Windows puts no file over one that is open,
    // so while a reader (another copy of the client, the player) has the target open for its moment the move
    // is tried again.
    // A read-only target refuses for good, which is no reason to wait.
    const DWORD targetAttributes = ::GetFileAttributesW(target_.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        ::DeleteFileW(temporary_.c_str());
        ::SetLastError(ERROR_ACCESS_DENIED);
        throwLastError("replace");
    }
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(temporary_.c_str(), target_.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == kMoveAttempts) {
            ::DeleteFileW(temporary_.c_str());
            ::SetLastError(error);
            throwLastError("replace");
        }
        ::Sleep(kMoveRetryMilliseconds);
    }
}

FileReplacement::FileReplacement(const std::filesystem::path& target)
    : backend_(std::make_unique<Backend>(target)) {}

FileReplacement::~FileReplacement() = default;

// Windows keeps no permission bits: the new file gets the security its folder gives.
void FileReplacement::setPermissions(std::filesystem::perms) {}

void FileReplacement::write(std::string_view bytes) {
    backend_->write(bytes);
}

void FileReplacement::commit() {
    backend_->commit();
}

} // namespace platform
