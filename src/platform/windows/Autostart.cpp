#include "platform/Autostart.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <stdexcept>
#include <vector>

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

// Rights that let a holder put another program in the place of the one there.
constexpr ACCESS_MASK kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD | DELETE |
                                      WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// Those who may change a program that every user's log-on runs: the system, the administrators, the installer
// service, and this user, who can write the machine's Run key only as an administrator.
class Administering {
public:
    Administering() {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            DWORD size = 0;
            ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            user_.resize(size);
            if (size == 0 || !::GetTokenInformation(token, TokenUser, user_.data(), size, &size))
                user_.clear();
            ::CloseHandle(token);
        }
        PSID installer = nullptr;
        if (::ConvertStringSidToSidW(L"S-1-5-80-956008885-3418522649-1831038044-1851741499-3155930431",
                                     &installer))
            installer_.reset(installer);
    }

    bool includes(PSID sid) const {
        if (::IsWellKnownSid(sid, WinLocalSystemSid) || ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
            return true;
        if (installer_ && ::EqualSid(sid, installer_.get())) return true;
        return !user_.empty() && ::EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid);
    }

private:
    struct LocalFreed {
        void operator()(void* p) const { ::LocalFree(p); }
    };
    std::vector<unsigned char> user_;
    std::unique_ptr<void, LocalFreed> installer_;
};

// True when nobody but those administering the machine may change the file or folder at `path`: its owner and
// every entry of its access list that grants a right to change it. A place whose security cannot be read
// counts as changeable.
bool onlyAdministeringMayChange(const std::filesystem::path& path, const Administering& administering) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                                &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const std::unique_ptr<void, decltype(&::LocalFree)> freed(descriptor, &::LocalFree);
    // No access list at all lets everyone do everything.
    if (!dacl || !owner || !administering.includes(owner)) return false;
    ACL_SIZE_INFORMATION size{};
    if (!::GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) return false;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(dacl, i, &entry)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0 || header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        // Kinds of entry read here are only the plain ones; any other could grant anything.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kChangeRights) != 0 &&
            !administering.includes(const_cast<DWORD*>(&allowed->SidStart)))
            return false;
    }
    return true;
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

// Qt names programs with forward slashes; the entry is read by the log-on, by the uninstaller (which takes it
// away only when it names the installed program exactly) and by the learner, all with the system's own.
std::string autostartCommand(const std::filesystem::path& programPath) {
    return "\"" + narrow(std::filesystem::path(programPath).make_preferred().wstring()) + "\" Minimize";
}

bool setAutostart(const std::filesystem::path& programPath, bool on) {
    const AutostartEntry machineWide = autostartEntry(programPath, AutostartScope::MachineWide);
    const AutostartEntry perUser = autostartEntry(programPath, AutostartScope::PerUser);
    if (!on) {
        const bool machineWideGone = removeEntry(machineWide);
        return removeEntry(perUser) && machineWideGone;
    }
    // Every user's log-on would run whatever an ordinary user put in place of a program they may change, so
    // such a program starts with this user's log-on only.
    const Administering administering;
    const bool guarded = onlyAdministeringMayChange(programPath, administering) &&
                         onlyAdministeringMayChange(programPath.parent_path(), administering);
    std::vector<std::pair<AutostartEntry, AutostartEntry>> places;
    if (guarded) places.emplace_back(machineWide, perUser);
    places.emplace_back(perUser, machineWide);
    for (const auto& [entry, other] : places) {
        const OpenKey key(entry.scope, KEY_SET_VALUE, Missing::Made);
        if (!key.get()) continue;
        writeEntry(entry, programPath, key.get());
        removeEntry(other);
        return true;
    }
    return false;
}

} // namespace platform
