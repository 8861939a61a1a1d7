/*
 * Checks how a program is recognised by its file name, that the running programs are listed by
 * path, and how a program name becomes a file name. The test program serves as the process known
 * to be running.
 */
#include "platform/ProcessList.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct NameCase {
    const char* executable;
    bool matches;
};

class ProgramNameMatches : public testing::TestWithParam<NameCase> {};

TEST_P(ProgramNameMatches, ComparesTheFileNamePartInAsciiUpperCase) {
    EXPECT_EQ(platform::programNameMatches(GetParam().executable, "qvlPlay.exe"), GetParam().matches)
        << GetParam().executable;
}

// Slash, backslash and a drive's colon all end the folder part, whichever system the test runs on:
// "C:qvlPlay.exe" leaves "qvlPlay.exe". Extra characters before or after the name prevent a match.
INSTANTIATE_TEST_SUITE_P(Table, ProgramNameMatches,
                         testing::Values(NameCase{"qvlPlay.exe", true}, NameCase{"QVLPLAY.EXE", true},
                                         NameCase{"/opt/quorvel/qvlplay.exe", true},
                                         NameCase{"C:\\Program Files\\Quorvel\\QvlPlay.Exe", true},
                                         NameCase{"C:qvlPlay.exe", true},
                                         NameCase{"D:/mixed\\dir/qvlPlay.exe", true},
                                         NameCase{"/usr/bin/qvlPlay", false},
                                         NameCase{"qvlPlay.exe.bak", false}, NameCase{"xqvlPlay.exe", false},
                                         NameCase{"", false}));

TEST(ProgramNameMatches, ComparesTheWholeExecutableAndChangesOnlyAsciiLetters) {
    EXPECT_TRUE(platform::programNameMatches("/opt/qvlPlay", "/OPT/QVLPLAY"));
    EXPECT_TRUE(platform::programNameMatches("播放.exe", "播放.EXE"));
    // These bytes are a lower and upper case pair in Latin-1 but lie outside ASCII, so they stay
    // different.
    EXPECT_FALSE(platform::programNameMatches("\xe9.exe", "\xc9.EXE"));
}

TEST(RunningProgramPaths, IncludesThisTestProgram) {
    const std::vector<std::string> paths = platform::runningProgramPaths();
    // Links are resolved first because the search below compares plain strings.
    const std::string self = std::filesystem::canonical(testsystem::thisProgram()).string();
    EXPECT_NE(std::find(paths.begin(), paths.end(), self), paths.end());
}

TEST(ProgramFileName, IsTheNameThisSystemGivesAProgramFile) {
    const std::filesystem::path self = testsystem::thisProgram();
    // Where programs carry an extension, the stem lacks it and programFileName has to add it back.
    EXPECT_EQ(platform::programFileName(self.stem().string()), self.filename().string());
}

} // namespace
