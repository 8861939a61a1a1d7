/*
 * Checks that the version built into a program is read back, with QVL_EXPECTED_VERSION as the
 * value the test program must carry, and that a path without a version gives kUnknown.
 */
#include "platform/ProgramVersion.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

namespace {

constexpr char kUnknown[] = "65535.65535.65535.65535";

TEST(ProgramVersion, ReadsTheVersionTheBuildEmbedded) {
    EXPECT_EQ(platform::programFileVersion(testsystem::thisProgram()), QVL_EXPECTED_VERSION);
}

TEST(ProgramVersion, FilesWithoutAVersionGiveTheUnknownVersion) {
    TempFolder folder;
    writeFile(folder.file("text"), "#!/bin/sh\necho hello\n");
    writeFile(folder.file("empty"), "");
    for (const std::filesystem::path& path :
         {folder.file("text"), folder.file("empty"), folder.file("missing"), folder.path()}) {
        // A missing file and a folder give the same answer as a file without a version, not an
        // exception.
        EXPECT_EQ(platform::programFileVersion(path), kUnknown) << path;
    }
}

} // namespace
