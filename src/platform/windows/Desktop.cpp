/*
 * Opens web addresses with the user's default handler and starts programs. openUrl lets an address
 * through only as http or https with a host, and passes on the normalised form rather than the
 * text it was given. startProgram returns without waiting for the program to end.
 */
#include "platform/Desktop.h"

#include "platform/windows/CommandLine.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>
#include <urlmon.h>

namespace platform {
using windows::commandLine;
using windows::narrow;
using windows::widen;

namespace {

// Frees a string the system allocated.
std::wstring takeString(BSTR text) {
    std::wstring taken(text ? text : L"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
    return taken;
}

// The address in its normal form when it is an http or https address with a host, else empty.
std::wstring normalWebAddress(const std::string& address) {
    IUri* uri = nullptr;
    if (FAILED(CreateUri(widen(address).c_str(), Uri_CREATE_CANONICALIZE, 0, &uri))) return {};
    DWORD scheme = URL_SCHEME_INVALID;
    BSTR host = nullptr;
    BSTR absolute = nullptr;
    // The chain stops at the first failure, which leaves the strings after it null; takeString
    // turns a null one into an empty string.
    const bool web = SUCCEEDED(uri->GetScheme(&scheme)) &&
                     (scheme == URL_SCHEME_HTTP || scheme == URL_SCHEME_HTTPS) &&
                     SUCCEEDED(uri->GetHost(&host)) && !takeString(host).empty() &&
                     SUCCEEDED(uri->GetAbsoluteUri(&absolute));
    std::wstring normal = takeString(absolute);
    uri->Release();
    return web ? normal : std::wstring();
}

// Closing these handles does not end the process; it only gives up this program's hold on it.
struct ProcessHandles {
    PROCESS_INFORMATION information{};
    ~ProcessHandles() {
        if (information.hThread) CloseHandle(information.hThread);
        if (information.hProcess) CloseHandle(information.hProcess);
    }
};

} // namespace

bool Desktop::openUrl(const std::string& address) {
    const std::wstring normal = normalWebAddress(address);
    if (normal.empty()) return false;
    // The result tells that the address was accepted, not that a browser opened.
    openWebAddress(narrow(normal));
    return true;
}

void Desktop::openWebAddress(const std::string& address) {
    ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool Desktop::startProgram(const std::filesystem::path& path, const std::vector<std::string>& arguments) {
    // The line is the program's to change, so it is a copy.
    std::wstring line = commandLine(path, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ProcessHandles started;
    // No handles are inherited, and the new process group keeps a Ctrl+C in this program's console
    // from reaching the started one.
    return CreateProcessW(path.wstring().c_str(), line.data(), nullptr, nullptr, FALSE,
                          CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started.information);
}

} // namespace platform
