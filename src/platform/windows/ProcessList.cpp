#include "platform/ProcessList.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <tlhelp32.h>

#include <memory>

namespace platform {
using windows::narrow;

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The user a process runs as, as the bytes of its security identifier; empty when the process cannot be
// looked at.
std::string userOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    const OwnedHandle ownedToken(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::string buffer(size, '\0');
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    if (!IsValidSid(sid)) return {};
    return std::string(static_cast<const char*>(sid), GetLengthSid(sid));
}

std::string programPathOf(HANDLE process) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(process, 0, path.data(), &size)) return narrow({path.data(), size});
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

// The program path of the process when it runs as `user`, else empty.
std::string programPathIfRunAs(DWORD processId, const std::string& user) {
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process || userOf(process.get()) != user) return {};
    return programPathOf(process.get());
}

} // namespace

std::vector<std::string> runningProgramPaths() {
    std::vector<std::string> paths;
    const std::string user = userOf(GetCurrentProcess());
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE) return paths;
    const OwnedHandle snapshot(taken);
    if (user.empty()) return paths;
    PROCESSENTRY32W entry{};
    // The system tells the wide entry from the narrow one by this size, which also differs between 32 and 64
    // bits: written as a number, it would fail the walk on one of them.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        std::string path = programPathIfRunAs(entry.th32ProcessID, user);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::string programFileName(std::string_view stem) {
    return std::string(stem) + ".exe";
}

} // namespace platform
