#include "platform/Paths.h"

#include "TestSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Sets an environment variable (nullopt unsets it) for the life of the object.
class Environment {
public:
    Environment(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before the overwrite, because setenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~Environment() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct PlaceCase {
    const char* name;
    std::filesystem::path (*folder)();
    const char* variable;
    const char* fallback;
};

class PathsEnvironment : public testing::TestWithParam<PlaceCase> {};

TEST_P(PathsEnvironment, FollowTheirVariableAndFallBackWhenItIsUnsetOrEmpty) {
    const PlaceCase& place = GetParam();
    const Environment home("HOME", "/home/ann");
    // The runtime row expects /tmp, so a TMPDIR from the caller's environment must not leak in.
    const Environment tmp("TMPDIR", std::nullopt);
    {
        const Environment set(place.variable, "/somewhere/else");
        EXPECT_EQ(place.folder(), "/somewhere/else");
    }
    // Unset and empty are separate states for getenv (null against ""), yet both must give the
    // fallback.
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        const Environment unset(place.variable, value);
        EXPECT_EQ(place.folder(), place.fallback);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathsEnvironment,
    testing::Values(PlaceCase{"settings", platform::settingsDirectory, "XDG_CONFIG_HOME",
                              "/home/ann/.config"},
                    PlaceCase{"data", platform::dataDirectory, "XDG_DATA_HOME", "/home/ann/.local/share"},
                    PlaceCase{"temporary", platform::temporaryDirectory, "TMPDIR", "/tmp"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST(RuntimeFolder, IsTheSessionsWhenThereIsOne) {
    const Environment set("XDG_RUNTIME_DIR", "/run/user/1000");
    EXPECT_EQ(platform::runtimeDirectory(), "/run/user/1000");
}

// Without a session's runtime folder, local sockets and locks must not lie in the shared temporary folder
// under names another user can take first.
TEST(RuntimeFolder, FallsBackToAFolderOfThisUsersOwnInTheTemporaryFolder) {
    TempFolder tmp;
    const Environment unset("XDG_RUNTIME_DIR", std::nullopt);
    const Environment tmpdir("TMPDIR", tmp.path().string());
    const std::filesystem::path expected = tmp.path() / ("qvl-runtime-" + std::to_string(::geteuid()));
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(platform::runtimeDirectory(), expected);
        struct stat info {};
        ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
}

TEST(RuntimeFolder, ATakenNameIsRefused) {
    const std::string name = "qvl-runtime-" + std::to_string(::geteuid());
    const Environment unset("XDG_RUNTIME_DIR", std::nullopt);
    struct Taken {
        const char* how;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Taken> taken = {
        {"open to others",
         [](const std::filesystem::path& at) {
             ASSERT_EQ(::mkdir(at.c_str(), 0777), 0);
             ::chmod(at.c_str(), 0777);
         }},
        {"a link to a folder",
         [](const std::filesystem::path& at) {
             std::filesystem::create_directory(at.string() + "-real");
             ::chmod((at.string() + "-real").c_str(), 0700);
             std::filesystem::create_directory_symlink(at.string() + "-real", at);
         }},
        {"a file", [](const std::filesystem::path& at) { writeFile(at, ""); }},
    };
    for (const Taken& t : taken) {
        TempFolder tmp;
        const Environment tmpdir("TMPDIR", tmp.path().string());
        t.make(tmp.path() / name);
        EXPECT_THROW(platform::runtimeDirectory(), std::system_error) << t.how;
    }
    // A folder of another user's, where the test may hand one over.
    if (::geteuid() == 0) {
        TempFolder tmp;
        const Environment tmpdir("TMPDIR", tmp.path().string());
        const std::filesystem::path at = tmp.path() / name;
        ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
        ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
        EXPECT_THROW(platform::runtimeDirectory(), std::system_error);
    }
}

} // namespace
