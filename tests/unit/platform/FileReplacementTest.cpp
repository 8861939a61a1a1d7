#include "platform/FileReplacement.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileReplacement, CommitPutsTheNewContentInPlace) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    // The first round creates the file and the second replaces what the first left, so commit runs
    // with and without an existing target.
    for (const std::string& content : {std::string("[qvl_v1]\ncUser=new\n"), std::string(300 * 1024, 'y')}) {
        platform::FileReplacement replacement(path);
        // In pieces of every size, the largest beyond what the writer buffers.
        replacement.write(content.substr(0, 1));
        // For the content of 307200 bytes the three pieces are 1, 153600 and 153599 bytes.
        replacement.write(content.substr(1, content.size() / 2));
        replacement.write(content.substr(1 + content.size() / 2));
        replacement.commit();
        EXPECT_EQ(readFile(path), content);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
    }
}

TEST(FileReplacement, DroppedBeforeCommitLeavesTheTargetAndNothingElse) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    writeFile(path, "old");
    {
        // The inner scope destroys the replacement without a commit before the folder is looked
        // at.
        platform::FileReplacement replacement(path);
        replacement.write(std::string(200 * 1024, 'x'));
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(readFile(path), "old");
}

TEST(FileReplacement, AFolderThatIsNotThereIsAnError) {
    TempFolder folder;
    // The constructor itself throws; nothing is written or committed here.
    EXPECT_THROW(platform::FileReplacement(folder.file("missing") / "settings.ini"), std::system_error);
}

TEST(FileReplacement, TakingTheLockRemovesTheTemporaryFilesAKilledWriterLeftAndNothingElse) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    // What a writer killed between naming its file and renaming it leaves, and the learner's own files that
    // only look alike.
    const std::vector<std::string> own = {"settings.ini.Ab3xY9",          "settings.ini.backup",
                                          "settings.ini.2024v1",          "settings.ini.bak",
                                          ".settings.ini.qvl-new-Ab3xY9", ".other.ini.qvl-new-Ab3xY9Ab3xY9"};
    for (const std::string& name : own)
        writeFile(folder.file(name), "mine");
    writeFile(folder.file(".settings.ini.qvl-new-Ab3xY9Ab3xY9"), "left");

    platform::FileReplacement replacement(path);
    replacement.write("[qvl_v1]\ncUser=new\n");
    replacement.commit();

    std::vector<std::string> expected = own;
    expected.push_back("settings.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
    for (const std::string& name : own)
        EXPECT_EQ(readFile(folder.file(name)), "mine") << name;
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=new\n");
}

struct KillPoint {
    const char* name;
    std::size_t bytesWritten;
};

class KilledWriter : public testing::TestWithParam<KillPoint> {};

TEST_P(KilledWriter, LeavesTheOldFileAndNothingElse) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    writeFile(path, "[qvl_v1]\ncUser=old\n");
    // The kill comes while the replacement is still alive, so its destructor cannot tidy up and
    // the folder has to be clean without it.
    ASSERT_TRUE(testsystem::killedAtPoint([&](const std::function<void()>& reached) {
        platform::FileReplacement replacement(path);
        // More than the writer buffers, so the bytes reach the temporary file.
        replacement.write(std::string(GetParam().bytesWritten, 'x'));
        reached();
    })) << "the writer ended before it reached the point";

    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=old\n");
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWriter,
                         testing::Values(KillPoint{"nothingWrittenYet", 0},
                                         KillPoint{"midWrite", 200 * 1024}),
                         [](const testing::TestParamInfo<KillPoint>& info) { return info.param.name; });

} // namespace
