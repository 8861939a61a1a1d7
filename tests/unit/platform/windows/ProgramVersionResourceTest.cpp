#include "TestSystem.h"
#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr char kUnknown[] = "65535.65535.65535.65535";

struct CopyCase {
    const char* name;
    // How many bytes of this program the copy holds; 0: all of them.
    std::size_t bytes;
    const char* version;
};

class ProgramVersionResource : public testing::TestWithParam<CopyCase> {};

// The resource is read from the copy's own file, wherever it lies: in a folder whose name the narrow code
// page cannot spell, too.
TEST_P(ProgramVersionResource, IsReadFromTheFileItself) {
    TempFolder folder;
    const fs::path place = folder.path() / fs::path(u8"版本 한국어 😀");
    fs::create_directory(place);
    const fs::path copy = place / "qvlClient.exe";
    std::string bytes = readFile(testsystem::thisProgram());
    if (GetParam().bytes != 0) bytes.resize(GetParam().bytes);
    writeFile(copy, bytes);

    EXPECT_EQ(platform::programFileVersion(copy), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgramVersionResource,
                         testing::Values(CopyCase{"wholeCopy", 0, QVL_EXPECTED_VERSION},
                                         CopyCase{"headersOnly", 1024, kUnknown},
                                         CopyCase{"torn", 64 * 1024, kUnknown}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

} // namespace
