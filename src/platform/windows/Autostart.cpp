/*
 * Adds, finds and removes the registry values that start a program at log-on, for the whole
 * machine or for the current user. A value is named after the program's file name and holds the
 * command line from autostartCommand. Switching on tries the machine-wide key first and settles
 * for the user's own; switching off clears both places.
 */
#include "platform/Autostart.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <stdexcept>

// The entries are values of the Run keys, which the system reads at log-on, one command line each.
namespace platform {
using windows::narrow;
using windows::widen;

namespace {

constexpr wchar_t runKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

HKEY rootOf(AutostartScope scope) {
    return scope == AutostartScope::MachineWide ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Whether OpenKey creates a Run key that is absent or leaves it so.
enum class Missing { Stays, Made };

class OpenKey {
public:
    // A new user's profile may have no Run key yet; a key that exists opens only with the rights asked for.
    OpenKey(AutostartScope scope, REGSAM access, Missing missing = Missing::Stays) {
        const LSTATUS opened =
            missing == Missing::Made
                ? RegCreateKeyExW(rootOf(scope), runKey, 0, nullptr, 0, access, nullptr, &key_, nullptr)
                : RegOpenKeyExW(rootOf(scope), runKey, 0, access, &key_);
        // Callers test get() for null, which covers an absent key as well as refused access.
        if (opened != ERROR_SUCCESS) key_ = nullptr;
    }
    ~OpenKey() {
        if (key_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

void writeEntry(const AutostartEntry& entry, const std::filesystem::path& programPath, HKEY key) {
    const std::wstring data = widen(autostartCommand(programPath));
    // The size counts the terminating zero.
    if (RegSetValueExW(key, widen(entry.name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
        throw std::runtime_error("Failed to set data for '" + entry.name + "'");
}

// True when no entry is left at the place.
bool removeEntry(const AutostartEntry& entry) {
    const OpenKey key(entry.scope, KEY_SET_VALUE);
    // The key may be absent or closed to writing; a look with read access tells whether an entry
    // is still there.
    if (!key.get()) return !autostartEntryExists(entry);
    const LSTATUS removed = RegDeleteValueW(key.get(), widen(entry.name).c_str());
    return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

} // namespace

// Only the file name goes into the entry, so programs of the same file name in different folders
// share one value.
AutostartEntry autostartEntry(const std::filesystem::path& programPath, AutostartScope scope) {
    const wchar_t* root =
        scope == AutostartScope::MachineWide ? L"HKEY_LOCAL_MACHINE\\" : L"HKEY_CURRENT_USER\\";
    return {scope, narrow(programPath.filename().wstring()), std::wstring(root) + runKey};
}

bool autostartEntryExists(const AutostartEntry& entry) {
    const OpenKey key(entry.scope, KEY_QUERY_VALUE);
    return key.get() && RegQueryValueExW(key.get(), widen(entry.name).c_str(), nullptr, nullptr, nullptr,
                                         nullptr) == ERROR_SUCCESS;
}

std::string autostartCommand(const std::filesystem::path& programPath) {
    // The quotes keep a path with blanks in one piece: "C:\My Apps\client.exe" Minimize.
    return "\"" + narrow(programPath.wstring()) + "\" Minimize";
}

bool setAutostart(const std::filesystem::path& programPath, bool on) {
    const AutostartEntry machineWide = autostartEntry(programPath, AutostartScope::MachineWide);
    const AutostartEntry perUser = autostartEntry(programPath, AutostartScope::PerUser);
    if (!on) {
        // Removed into a variable first, so that a failure here does not keep the per-user entry
        // from being removed too.
        const bool machineWideGone = removeEntry(machineWide);
        return removeEntry(perUser) && machineWideGone;
    }
    for (const auto& [entry, other] : {std::pair{machineWide, perUser}, std::pair{perUser, machineWide}}) {
        const OpenKey key(entry.scope, KEY_SET_VALUE, Missing::Made);
        // Without the right to write the machine-wide key, the loop moves on to the per-user one.
        if (!key.get()) continue;
        writeEntry(entry, programPath, key.get());
        // Comes after the write, so if writeEntry throws, the entry in the other place is still
        // there.
        removeEntry(other);
        return true;
    }
    return false;
}

} // namespace platform
