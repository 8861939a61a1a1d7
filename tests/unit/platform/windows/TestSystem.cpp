#include "TestSystem.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Windows cannot fork: killedAtPoint starts this program anew, running only the current test, and the new
// process learns from its environment that it stands in for a body to be killed.
namespace testsystem {
namespace {

// The event the process sets at the point (a handle it inherited), and which killedAtPoint call of the test
// it stands in for.
constexpr wchar_t kEventVariable[] = L"QVL_KILL_POINT_EVENT";
constexpr wchar_t kCallVariable[] = L"QVL_KILL_POINT_CALL";
// The folders of the TempFolders of the run it stands in for, one a line.
constexpr wchar_t kFoldersVariable[] = L"QVL_KILL_POINT_FOLDERS";
// The exit code the killed process is given, so that a process that ended by itself is told apart.
constexpr UINT kKilledCode = 0x4B494C4C;

std::wstring variable(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length = ::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

// Sets environment variables of this process, which a started process inherits, for the life of the object.
class Inherited {
public:
    Inherited(std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
        for (const auto& [name, value] : values) {
            ::SetEnvironmentVariableW(name, value.c_str());
            names_.push_back(name);
        }
    }
    ~Inherited() {
        for (const wchar_t* name : names_)
            ::SetEnvironmentVariableW(name, nullptr);
    }
    Inherited(const Inherited&) = delete;
    Inherited& operator=(const Inherited&) = delete;

private:
    std::vector<const wchar_t*> names_;
};

int callsInThisTest = 0;
std::string testOfLastCall;

// The number of this killedAtPoint call within the current test, from 1.
int nextCall() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
    if (name != testOfLastCall) {
        testOfLastCall = name;
        callsInThisTest = 0;
    }
    return ++callsInThisTest;
}

std::size_t foldersTakenOver = 0;

[[noreturn]] void standInForBody(const std::function<void(const std::function<void()>& reached)>& body,
                                 HANDLE event) {
    body([event] {
        ::SetEvent(event);
        for (;;)
            ::Sleep(INFINITE);
    });
    ::ExitProcess(1);
}

} // namespace

std::filesystem::path thisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The backend's windows live on this thread's message queue; messages sent from other threads are handled
// while it is pumped.
bool serveEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

std::optional<std::filesystem::path> folderToTakeOver() {
    std::wistringstream folders(variable(kFoldersVariable));
    std::wstring folder;
    for (std::size_t i = 0; std::getline(folders, folder); ++i)
        if (i == foldersTakenOver) {
            ++foldersTakenOver;
            return std::filesystem::path(folder);
        }
    return std::nullopt;
}

bool killedAtPoint(const std::function<void(const std::function<void()>& reached)>& body) {
    const int call = nextCall();
    if (const std::wstring event = variable(kEventVariable); !event.empty()) {
        // The calls before the one this process stands in for had their processes killed already; what those
        // left is on disk.
        if (std::to_wstring(call) != variable(kCallVariable)) return true;
        standInForBody(body, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(event))));
    }

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE reached = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    const HANDLE nowhere =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                      OPEN_EXISTING, 0, nullptr);
    if (!reached || nowhere == INVALID_HANDLE_VALUE) return false;

    std::wstring folders;
    for (const std::filesystem::path& folder : liveTempFolders())
        folders += folder.wstring() + L'\n';
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // File names hold no quotes, so quoting the program's path is enough.
    std::wstring commandLine =
        L'"' + thisProgram().wstring() + L"\" --gtest_filter=" + std::wstring(filter.begin(), filter.end());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nowhere;
    PROCESS_INFORMATION process{};
    bool started;
    {
        const Inherited environment{
            {kEventVariable, std::to_wstring(reinterpret_cast<std::uintptr_t>(reached))},
            {kCallVariable, std::to_wstring(call)},
            {kFoldersVariable, folders}};
        started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                   &startup, &process);
    }
    ::CloseHandle(nowhere);
    if (!started) {
        ::CloseHandle(reached);
        return false;
    }
    ::CloseHandle(process.hThread);

    const HANDLE waited[] = {reached, process.hProcess};
    const bool atPoint = ::WaitForMultipleObjects(2, waited, FALSE, INFINITE) == WAIT_OBJECT_0;
    if (atPoint) ::TerminateProcess(process.hProcess, kKilledCode);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(reached);
    return atPoint && exitCode == kKilledCode;
}

KnownLibrary knownLibrary() {
    return {"kernel32", 1, "GetTickCount"};
}

} // namespace testsystem
