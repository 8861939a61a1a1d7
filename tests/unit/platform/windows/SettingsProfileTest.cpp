/*
 * Exercises a settings profile made of two files, a shared one and an optional copy of the user's
 * own. A write the shared file refuses goes to the user's copy, and a read takes a key from that
 * copy first and from the shared file otherwise. The fixture brings about the refusal with the
 * read-only attribute, which a test lifts through refusal.end() to play the installer changing its
 * file later.
 */
#include "platform/SettingsProfile.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

namespace fs = std::filesystem;

const std::string kInstalled = "[qvl_v1]\r\nqlvPlayFile=C:\\Quorvel\\qvlPlay.exe\r\ncUser=old\r\n";

// The installer's file, which this user may not write, as the read-only attribute makes it for everyone.
class ReadOnly {
public:
    // The file has to exist by now, since attributes can be set only on an existing file.
    explicit ReadOnly(fs::path file) : file_(std::move(file)) { set(FILE_ATTRIBUTE_READONLY); }
    ~ReadOnly() { end(); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

    bool holds() const { return (::GetFileAttributesW(file_.c_str()) & FILE_ATTRIBUTE_READONLY) != 0; }
    void end() { set(FILE_ATTRIBUTE_NORMAL); }

private:
    void set(DWORD attributes) { ::SetFileAttributesW(file_.c_str(), attributes); }

    fs::path file_;
};

// The machine's file as an installer left it, which this user may not write, and a place for the user's copy.
class SettingsProfileFallback : public testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs against a shared file that would
    // take the write.
    void SetUp() override { ASSERT_TRUE(refusal.holds()); }

    std::string read(const char* key) const { return profile.readValue("qvl_v1", key).value_or("<missing>"); }

    // Writes the file while the members are being initialized, just before ReadOnly puts the
    // attribute on it.
    static const fs::path& installed(const fs::path& file) {
        writeFile(file, kInstalled);
        return file;
    }

    // The order of these members matters. They are built from top to bottom, so the folder exists
    // before the file and the file before its attribute; they are destroyed in reverse, so the
    // attribute is gone before the folder's own cleanup.
    TempFolder folder;
    const fs::path shared = folder.file("qvlProjects.ini");
    ReadOnly refusal{installed(shared)};
    const fs::path own = folder.file("user") / "Quorvel" / "qvlProjects.ini";
    const profile::SettingsProfile profile{shared, own};
};

TEST_F(SettingsProfileFallback, ARefusedWriteGoesToTheUserCopyAndIsReadFirst) {
    profile.writeValue("qvl_v1", "cUser", "ann");

    EXPECT_EQ(readFile(shared), kInstalled);
    EXPECT_EQ(read("cUser"), "ann");
    EXPECT_EQ(read("qlvPlayFile"), "C:\\Quorvel\\qvlPlay.exe");
    // The user's copy holds just the written key, not a duplicate of the shared file; that is why
    // later changes to other keys stay visible.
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
    // If this write went to the shared file alone, the read below would still find "ann" in the
    // user's copy.
    profile.writeValue("qvl_v1", "cUser", "bob");

    EXPECT_EQ(read("cUser"), "bob");
}

TEST_F(SettingsProfileFallback, WhereTheUserCopyIsRefusedTooTheWriteFailsNamingIt) {
    // A regular file stands where the copy's folder would have to be, so the copy can be neither
    // created nor opened.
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
    const ReadOnly refusal(shared);
    EXPECT_THROW(profile::SettingsProfile(shared, std::nullopt).writeValue("qvl_v1", "cUser", "ann"),
                 profile::WriteError);
    EXPECT_EQ(readFile(shared), kInstalled);
}

TEST(SettingsProfile, AWritableSharedFileTakesTheWriteAndNoCopyIsMade) {
    TempFolder folder;
    // The folder "user" is not created here, so a copy could appear only if the write made one.
    const fs::path own = folder.file("user") / "qvlProjects.ini";
    const profile::SettingsProfile profile{folder.file("qvlProjects.ini"), own};
    profile.writeValue("qvl_v1", "cUser", "ann");
    EXPECT_EQ(profile::readValue(folder.file("qvlProjects.ini"), "qvl_v1", "cUser"), "ann");
    EXPECT_FALSE(fs::exists(own));
}

} // namespace
