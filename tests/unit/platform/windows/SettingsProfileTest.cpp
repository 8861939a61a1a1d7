#include "platform/SettingsProfile.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

const std::string kInstalled = "[qvl_v1]\r\nqlvPlayFile=C:\\Quorvel\\qvlPlay.exe\r\ncUser=old\r\n";

// Keeps the system from putting anything over `file` while it lives, as it refuses a standard user's write to
// the Windows directory. (Wine lets the owner replace a read-only file, so the file is held open instead.)
class Refusal {
public:
    explicit Refusal(const fs::path& file)
        : handle_(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr)) {}
    ~Refusal() { end(); }
    Refusal(const Refusal&) = delete;
    Refusal& operator=(const Refusal&) = delete;

    bool holds() const { return handle_ != INVALID_HANDLE_VALUE; }
    void end() {
        if (holds()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

// The machine's file as an installer left it, which this user may not write, and a place for the user's copy.
class SettingsProfileFallback : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(refusal.holds()); }

    std::string read(const char* key) const { return profile.readValue("qvl_v1", key).value_or("<missing>"); }

    static const fs::path& installed(const fs::path& file) {
        writeFile(file, kInstalled);
        return file;
    }

    TempFolder folder;
    const fs::path shared = folder.file("qvlProjects.ini");
    Refusal refusal{installed(shared)};
    const fs::path own = folder.file("user") / "Quorvel" / "qvlProjects.ini";
    const profile::SettingsProfile profile{shared, own};
};

TEST_F(SettingsProfileFallback, ARefusedWriteGoesToTheUserCopyAndIsReadFirst) {
    profile.writeValue("qvl_v1", "cUser", "ann");

    EXPECT_EQ(readFile(shared), kInstalled);
    EXPECT_EQ(read("cUser"), "ann");
    EXPECT_EQ(read("qlvPlayFile"), "C:\\Quorvel\\qvlPlay.exe");
    EXPECT_EQ(profile::readValue(own, "qvl_v1", "qlvPlayFile"), std::nullopt);
}

TEST_F(SettingsProfileFallback, KeysTheInstallerChangesLaterAreStillRead) {
    profile.writeValue("qvl_v1", "cUser", "ann");
    refusal.end();
    writeFile(shared, "[qvl_v1]\r\nqlvPlayFile=D:\\新 位置\\qvlPlay.exe\r\ncUser=old\r\n");

    EXPECT_EQ(read("qlvPlayFile"), "D:\\新 位置\\qvlPlay.exe");
    EXPECT_EQ(read("cUser"), "ann");
}

TEST_F(SettingsProfileFallback, OnceTheUserHasACopyTheLastWriteIsReadEvenWhereTheSharedFileTurnsWritable) {
    profile.writeValue("qvl_v1", "cUser", "ann");
    refusal.end();
    profile.writeValue("qvl_v1", "cUser", "bob");

    EXPECT_EQ(read("cUser"), "bob");
}

TEST_F(SettingsProfileFallback, WhereTheUserCopyIsRefusedTooTheWriteFailsNamingIt) {
    const fs::path blocker = folder.file("blocker");
    writeFile(blocker, "");
    const profile::SettingsProfile nowhere{shared, blocker / "qvlProjects.ini"};
    try {
        nowhere.writeValue("qvl_v1", "cUser", "ann");
        FAIL() << "the write was not refused";
    } catch (const profile::WriteError& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + (blocker / "qvlProjects.ini").string());
    }
    EXPECT_EQ(readFile(shared), kInstalled);
}

TEST(SettingsProfile, WithoutAUserPlaceARefusedWriteFailsNamingTheSharedFile) {
    TempFolder folder;
    const fs::path shared = folder.file("qvlProjects.ini");
    writeFile(shared, kInstalled);
    const Refusal refusal(shared);
    EXPECT_THROW(profile::SettingsProfile(shared, std::nullopt).writeValue("qvl_v1", "cUser", "ann"),
                 profile::WriteError);
    EXPECT_EQ(readFile(shared), kInstalled);
}

TEST(SettingsProfile, AWritableSharedFileTakesTheWriteAndNoCopyIsMade) {
    TempFolder folder;
    const fs::path own = folder.file("user") / "qvlProjects.ini";
    const profile::SettingsProfile profile{folder.file("qvlProjects.ini"), own};
    profile.writeValue("qvl_v1", "cUser", "ann");
    EXPECT_EQ(profile::readValue(folder.file("qvlProjects.ini"), "qvl_v1", "cUser"), "ann");
    EXPECT_FALSE(fs::exists(own));
}

} // namespace
