/*
 * Checks that the platform's folder functions follow their environment variables. Each table row
 * names a function, its variable and the folder expected without it. The test body first sets the
 * variable, then leaves it unset and then empty, and scoped guards put the old environment back
 * afterwards.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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
                    PlaceCase{"temporary", platform::temporaryDirectory, "TMPDIR", "/tmp"},
                    PlaceCase{"runtime", platform::runtimeDirectory, "XDG_RUNTIME_DIR", "/tmp"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
