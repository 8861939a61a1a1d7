#include "TestSystem.h"
#include "platform/InputFile.h"
#include "platform/ProfileFile.h"
#include "platform/ReplacementNames.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <thread>

namespace {

namespace fs = std::filesystem;

// True when a temporary file of `target` lies beside it and its writer has closed it: until then it is open
// without sharing and marked for deletion, which keeps anyone else from opening it.
bool closedTemporaryBeside(const fs::path& target) {
    for (const std::string& name : namesIn(target.parent_path())) {
        if (!platform::isTemporaryName(name, target.filename().string())) continue;
        const HANDLE file = ::CreateFileW((target.parent_path() / name).c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        ::CloseHandle(file);
        return true;
    }
    return false;
}

// Windows puts no file over one that is open: a reader's moment must not make the write fail.
TEST(ProfileFileOnWindows, AWriteWaitsForAReaderToLetGo) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    profile::writeValue(path, "qvl_v1", "cUser", "old");
    std::optional<platform::InputFile> reader(std::in_place, path);

    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        try {
            profile::writeValue(path, "qvl_v1", "cUser", "new");
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    });
    // Let go once the writer has closed its new file beside the target, that is, once it is putting it in
    // place (or has given up).
    while (!done && !closedTemporaryBeside(path))
        std::this_thread::yield();
    reader.reset();
    writer.join();

    EXPECT_FALSE(failure);
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser"), "new");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
}

// The folder lock orders writers that read the old content before writing the new one.
TEST(ProfileFileOnWindows, ConcurrentWritersLoseNoKey) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    auto writer = [&](const std::string& prefix) {
        for (int i = 0; i < 20; ++i)
            profile::writeValue(path, "qvl_v1", prefix + std::to_string(i), "1");
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    first.join();
    second.join();
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(profile::readValue(path, "qvl_v1", prefix + std::to_string(i)), "1") << prefix << i;
}

// The folder lock's name as a writer builds it, in the namespace given.
std::wstring folderLockName(const fs::path& folder, const wchar_t* space) {
    const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    ::GetFileInformationByHandle(handle, &info);
    ::CloseHandle(handle);
    wchar_t name[96];
    std::swprintf(name, sizeof name / sizeof *name, L"%ls\\qvl-folder-lock-%08lx-%08lx%08lx", space,
                  info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
    return name;
}

// A holder of the folder lock that never lets go (another session, a hung copy of the client) must not freeze
// the write, which runs on the user-interface thread.
TEST(ProfileFileOnWindows, ALockHolderThatNeverLetsGoDoesNotHoldTheWrite) {
    for (const wchar_t* space : {L"Global", L"Local"}) {
        TempFolder folder;
        const fs::path path = folder.file("settings.ini");
        std::atomic<bool> held = false;
        const HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread holder([&] {
            const HANDLE mutex = ::CreateMutexW(nullptr, TRUE, folderLockName(folder.path(), space).c_str());
            held = true;
            ::WaitForSingleObject(release, INFINITE);
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        });
        while (!held)
            std::this_thread::yield();
        std::atomic<bool> done = false;
        std::thread writer([&] {
            profile::writeValue(path, "qvl_v1", "cUser", "ann");
            done = true;
        });
        for (int i = 0; i < 300 && !done; ++i)
            ::Sleep(100);
        EXPECT_TRUE(done) << "the write waited for a lock in the namespace "
                          << platform::windows::narrow(space);
        ::SetEvent(release);
        holder.join();
        writer.join();
        ::CloseHandle(release);
        EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser"), "ann");
    }
}

} // namespace
