/*
 * Writes settings below a folder and into a file whose names both come from the test parameter,
 * then reads them back through the profile functions, the test's own file reader and InputFile.
 */
#include "TestSystem.h"
#include "platform/InputFile.h"
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Names the Chinese code page cannot spell: a narrow-character call anywhere on the way loses the file.
class WideNames : public testing::TestWithParam<const char8_t*> {};

TEST_P(WideNames, SettingsAreWrittenAndReadBackThere) {
    TempFolder folder;
    const fs::path place = folder.path() / fs::path(GetParam());
    fs::create_directory(place);
    // concat adds the extension to the name itself; the / operator would make it a further path
    // element.
    const fs::path file = place / fs::path(GetParam()).concat(u8".ini");

    profile::writeValue(file, "qvl_v1", "cUser", "ann");
    profile::writeValue(file, "qvl_v1", "cPasswd", "x");

    EXPECT_EQ(profile::readValue(file, "qvl_v1", "cUser"), "ann");
    EXPECT_EQ(readFile(file), "[qvl_v1]\ncUser=ann\ncPasswd=x\n");
    // One entry means that the two writes left no temporary file beside the settings.
    EXPECT_EQ(namesIn(place).size(), 1u);
    EXPECT_NO_THROW(platform::InputFile{file});
}

INSTANTIATE_TEST_SUITE_P(Table, WideNames, testing::Values(u8"한국어", u8"😀 emoji", u8"Ελλάδα ü 课程"));

} // namespace
