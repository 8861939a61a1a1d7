#include "TestSystem.h"
#include "platform/FileReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(FileReplacement, TakingTheLockRemovesTheTemporaryFilesAKilledWriterLeft) {
    TempFolder folder;
    const fs::path path = folder.file("settings.ini");
    // What a writer killed between naming its file and renaming it leaves, and files that only look alike.
    for (const char* name :
         {"settings.ini.Ab3xY9", "settings.ini.bak", "settings.ini.Ab3xY9z", "other.ini.Ab3xY9"})
        writeFile(folder.file(name), "left");

    platform::FileReplacement replacement(path);
    replacement.write("[qvl_v1]\ncUser=new\n");
    replacement.commit();

    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"other.ini.Ab3xY9", "settings.ini",
                                                                "settings.ini.Ab3xY9z", "settings.ini.bak"}));
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=new\n");
}

} // namespace
