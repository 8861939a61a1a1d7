#include "TestSystem.h"
#include "platform/Autostart.h"
#include "platform/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <random>

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Everyone may read the key and nothing else.
constexpr wchar_t kReadOnly[] = L"D:P(A;;KR;;;WD)";
constexpr wchar_t kFullAccess[] = L"D:P(A;;KA;;;WD)";

void setAccess(HKEY key, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    // Replacing the access list needs a handle opened with WRITE_DAC, which is why callers ask for
    // exactly that right.
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    LocalFree(descriptor);
}

// Gives the file or folder the access list of `sddl`, this user staying its owner.
void setFileAccess(const std::filesystem::path& place, const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_TRUE(SetFileSecurityW(place.c_str(), DACL_SECURITY_INFORMATION, descriptor));
    LocalFree(descriptor);
}

// The value of the Run key below `root`, empty when missing.
std::wstring runValue(HKEY root, const std::wstring& name) {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegGetValueW(root, kRunKey, name.c_str(), RRF_RT_ANY, &type, data, &size) != ERROR_SUCCESS) return {};
    // A value of another type yields a visible marker, so it can't pass for a missing entry or a
    // correct command.
    return type == REG_SZ ? data : L"<not a string>";
}

// The process's HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER point at two keys of a fresh test key, each with an
// empty Run key, so the test neither needs nor touches the machine's own entries. The program lies in a
// folder with blanks and Chinese in its name that only this user and the system may change.
class AutostartRunKeys : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(programs.path() / L"Quorvel 课件");
        program = programs.path() / L"Quorvel 课件" / L"qvlClient.exe";
        writeFile(program, "MZ");
        command = L"\"" + program.wstring() + L"\" Minimize";
        std::random_device random;
        base = L"Software\\QvlPlatformTests\\" + std::to_wstring(random());
        machine = redirect(HKEY_LOCAL_MACHINE, L"\\Machine");
        user = redirect(HKEY_CURRENT_USER, L"\\User");
    }

    void TearDown() override {
        // The overrides are undone before anything else, because the final delete must find the
        // test key under the real HKEY_CURRENT_USER.
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        for (HKEY hive : {machine, user}) {
            HKEY run = nullptr;
            // A test may have left this key read-only, which would block the deletion. Its owner
            // may still change the access list, so opening it for WRITE_DAC works even then.
            if (RegOpenKeyExW(hive, kRunKey, 0, WRITE_DAC, &run) == ERROR_SUCCESS) {
                setAccess(run, kFullAccess);
                RegCloseKey(run);
            }
            RegCloseKey(hive);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    }

    HKEY redirect(HKEY predefined, const wchar_t* name) {
        HKEY hive = nullptr;
        HKEY run = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (base + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &hive, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegCreateKeyExW(hive, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(run);
        // The predefined root now resolves to the test hive for the whole process, so the code
        // under test needs no special path. The handle stays open until TearDown.
        EXPECT_EQ(RegOverridePredefKey(predefined, hive), ERROR_SUCCESS);
        return hive;
    }

    void refuseMachineWide() {
        HKEY run = nullptr;
        ASSERT_EQ(RegOpenKeyExW(machine, kRunKey, 0, WRITE_DAC, &run), ERROR_SUCCESS);
        setAccess(run, kReadOnly);
        RegCloseKey(run);
    }

    TempFolder programs;
    std::filesystem::path program;
    std::wstring command;
    std::wstring base;
    HKEY machine = nullptr;
    HKEY user = nullptr;
};

// The value holds the path in the system's own form also when the program is named with forward slashes, as
// Qt names the running program: an uninstaller or a learner compares it with the folder it knows.
TEST_F(AutostartRunKeys, OnWritesTheQuotedPathAndMinimizeUnderTheMachineAndOffRemovesIt) {
    for (const std::filesystem::path& named : {program, std::filesystem::path(program.generic_wstring())}) {
        ASSERT_TRUE(platform::setAutostart(named, true));
        EXPECT_EQ(runValue(machine, L"qvlClient.exe"), command) << platform::windows::narrow(named.wstring());
        EXPECT_EQ(runValue(user, L"qvlClient.exe"), L"");

        EXPECT_TRUE(platform::setAutostart(named, false));
        EXPECT_EQ(runValue(machine, L"qvlClient.exe"), L"");
    }
}

// Qt names the running program with forward slashes; the log-on, the uninstaller and the learner looking at
// the entry read it with the system's own.
TEST_F(AutostartRunKeys, APathWithForwardSlashesIsStoredWithBackslashes) {
    const std::filesystem::path forward = program.generic_wstring();
    ASSERT_NE(forward.wstring(), program.wstring());
    EXPECT_EQ(platform::windows::widen(platform::autostartCommand(forward)), command);
    for (const bool refused : {false, true}) {
        if (refused) refuseMachineWide();
        ASSERT_TRUE(platform::setAutostart(forward, true));
        EXPECT_EQ(runValue(refused ? user : machine, L"qvlClient.exe"), command);
        EXPECT_TRUE(platform::setAutostart(forward, false));
    }
}

TEST_F(AutostartRunKeys, MachineRefusedFallsBackToTheUserAndOffRemovesWhatItCan) {
    refuseMachineWide();
    ASSERT_TRUE(platform::setAutostart(program, true));
    EXPECT_EQ(runValue(machine, L"qvlClient.exe"), L"");
    EXPECT_EQ(runValue(user, L"qvlClient.exe"), command);
    EXPECT_TRUE(
        platform::autostartEntryExists(platform::autostartEntry(program, platform::AutostartScope::PerUser)));

    EXPECT_TRUE(platform::setAutostart(program, false));
    EXPECT_EQ(runValue(user, L"qvlClient.exe"), L"");
}

TEST_F(AutostartRunKeys, AUserWithoutARunKeyYetGetsOne) {
    refuseMachineWide();
    ASSERT_EQ(RegDeleteKeyW(user, kRunKey), ERROR_SUCCESS);
    ASSERT_TRUE(platform::setAutostart(program, true));
    EXPECT_EQ(runValue(user, L"qvlClient.exe"), command);
}

TEST_F(AutostartRunKeys, OffReportsAMachineEntryThisUserMayNotRemove) {
    ASSERT_TRUE(platform::setAutostart(program, true));
    refuseMachineWide();
    EXPECT_FALSE(platform::setAutostart(program, false));
    EXPECT_TRUE(platform::autostartEntryExists(
        platform::autostartEntry(program, platform::AutostartScope::MachineWide)));
}

// Every user's log-on would run what anyone put in place of a program they may change.
TEST_F(AutostartRunKeys, AProgramOrdinaryUsersMayChangeStartsWithThisUsersLogOnOnly) {
    for (const wchar_t* open : {L"folder", L"file"}) {
        const std::filesystem::path folder = programs.path() / (std::wstring(L"open ") + open);
        std::filesystem::create_directory(folder);
        const std::filesystem::path changeable = folder / L"qvlClient.exe";
        writeFile(changeable, "MZ");
        setFileAccess(open == std::wstring(L"folder") ? folder : changeable,
                      L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;WD)");
        ASSERT_TRUE(platform::setAutostart(changeable, true));
        EXPECT_EQ(runValue(machine, L"qvlClient.exe"), L"") << platform::windows::narrow(open);
        EXPECT_EQ(runValue(user, L"qvlClient.exe"), L"\"" + changeable.wstring() + L"\" Minimize");
        EXPECT_TRUE(platform::setAutostart(changeable, false));
    }
    // A program that cannot be looked at counts as one others may change.
    const std::filesystem::path missing = program.parent_path() / L"missing" / L"qvlClient.exe";
    ASSERT_TRUE(platform::setAutostart(missing, true));
    EXPECT_EQ(runValue(machine, L"qvlClient.exe"), L"");
    EXPECT_NE(runValue(user, L"qvlClient.exe"), L"");
}

TEST_F(AutostartRunKeys, OnDropsTheOtherScopesEntrySoTheProgramStartsOnce) {
    const std::wstring old = L"\"C:\\old\\qvlClient.exe\"";
    const auto bytes = static_cast<DWORD>((old.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(RegSetKeyValueW(user, kRunKey, L"qvlClient.exe", REG_SZ, old.c_str(), bytes), ERROR_SUCCESS);
    ASSERT_TRUE(platform::setAutostart(program, true));
    EXPECT_NE(runValue(machine, L"qvlClient.exe"), L"");
    EXPECT_EQ(runValue(user, L"qvlClient.exe"), L"");
}

} // namespace
