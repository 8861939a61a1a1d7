/*
 * Checks the folder functions through one table: each must give an absolute path, and those marked
 * alwaysThere must also name an existing folder. A row holds a pointer to its function, so the
 * folder is asked for when the test runs, not when the table is built.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace {

struct Place {
    const char* name;
    std::filesystem::path (*folder)();
    // The program makes the settings and data folders when it first writes there.
    bool alwaysThere;
};

class Paths : public testing::TestWithParam<Place> {};

TEST_P(Paths, NameAFolderByItsFullPath) {
    const std::filesystem::path folder = GetParam().folder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    if (GetParam().alwaysThere) {
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Paths,
                         testing::Values(Place{"settings", platform::settingsDirectory, false},
                                         Place{"data", platform::dataDirectory, false},
                                         Place{"temporary", platform::temporaryDirectory, true},
                                         Place{"runtime", platform::runtimeDirectory, true}),
                         [](const testing::TestParamInfo<Place>& info) {
                             // Becomes the end of the test's name, so it must be unique and keep
                             // to letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
