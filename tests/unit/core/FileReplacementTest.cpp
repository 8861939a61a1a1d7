/*
 * Checks that replacing a file is all or nothing: until commit the target keeps its old content,
 * and a writer that is dropped or killed leaves no extra file behind. Each test works in its own
 * TempFolder, drives a FileReplacement, then compares the sorted folder listing and the target's
 * bytes. The kill test runs the writer in a forked child, so that SIGKILL ends it before any
 * destructor can tidy up.
 */
#include "core/FileReplacement.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to be compared with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

struct KillPoint {
    const char* name;
    std::size_t bytesWritten;
};

class KilledWriter : public testing::TestWithParam<KillPoint> {};

// The writer says where it is through a pipe and then waits to be killed there.
TEST_P(KilledWriter, LeavesTheOldFileAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    writeFile(path, "[qvl_v1]\ncUser=old\n");
    int signal[2];
    ASSERT_EQ(::pipe(signal), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        ::close(signal[0]);
        FileReplacement replacement(path);
        // More than the writer buffers, so the bytes reach the temporary file.
        replacement.write(std::string(GetParam().bytesWritten, 'x'));
        const char here = 1;
        // The child must never return into the test runner, so it leaves by _exit or by the
        // signal.
        if (::write(signal[1], &here, 1) != 1) ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(signal[1]);
    char here = 0;
    ssize_t n;
    // The parent has closed its write end by now, so a child that dies early gives end of file and
    // n is 0 instead of a read that blocks.
    while ((n = ::read(signal[0], &here, 1)) < 0 && errno == EINTR) {
    }
    ::close(signal[0]);
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // Checked only after the kill and the wait, so a failure here leaves no child running.
    ASSERT_EQ(n, 1) << "the writer ended before it reached the point";
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=old\n");
}

INSTANTIATE_TEST_SUITE_P(Table, KilledWriter,
                         testing::Values(KillPoint{"nothingWrittenYet", 0},
                                         KillPoint{"midWrite", 200 * 1024}),
                         [](const testing::TestParamInfo<KillPoint>& info) { return info.param.name; });

TEST(FileReplacement, TakingTheLockRemovesTheTemporaryFilesAKilledWriterLeft) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // What a writer killed between naming its file and renaming it leaves, and files that only look alike.
    for (const char* name :
         {"settings.ini.Ab3xY9", "settings.ini.bak", "settings.ini.Ab3xY9z", "other.ini.Ab3xY9"})
        writeFile(folder.file(name), "left");

    FileReplacement replacement(path);
    replacement.write("[qvl_v1]\ncUser=new\n");
    replacement.commit();

    // Only settings.ini.Ab3xY9 goes: the target's name, a dot and six characters. "bak" has three,
    // "Ab3xY9z" has seven, and other.ini is another target.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"other.ini.Ab3xY9", "settings.ini",
                                                                "settings.ini.Ab3xY9z", "settings.ini.bak"}));
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=new\n");
}

TEST(FileReplacement, DroppedBeforeCommitLeavesTheTargetAndNothingElse) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    writeFile(path, "old");
    {
        // The inner scope runs the destructor before the folder is examined.
        FileReplacement replacement(path);
        replacement.write(std::string(200 * 1024, 'x'));
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(readFile(path), "old");
}

} // namespace
