#include "platform/Autostart.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kProgram = "/opt/My Course/qvlClient";

TEST(Autostart, CommandQuotesAPathWithBlanksWholeAndAddsOneBlankAndMinimize) {
    EXPECT_EQ(platform::autostartCommand(kProgram), "\"/opt/My Course/qvlClient\" Minimize");
}

TEST(Autostart, EntryIsNamedAfterTheProgramFile) {
    for (platform::AutostartScope scope :
         {platform::AutostartScope::MachineWide, platform::AutostartScope::PerUser})
        EXPECT_EQ(platform::autostartEntry(kProgram, scope).name, "qvlClient");
}

TEST(Autostart, OnWritesOneEntryAndOffRemovesIt) {
    const platform::AutostartEntry machineWide =
        platform::autostartEntry(kProgram, platform::AutostartScope::MachineWide);
    const platform::AutostartEntry perUser =
        platform::autostartEntry(kProgram, platform::AutostartScope::PerUser);
    ASSERT_TRUE(platform::setAutostart(kProgram, true));
    EXPECT_NE(std::filesystem::exists(machineWide.location), std::filesystem::exists(perUser.location));
    // Twice on keeps one entry.
    ASSERT_TRUE(platform::setAutostart(kProgram, true));
    EXPECT_NE(std::filesystem::exists(machineWide.location), std::filesystem::exists(perUser.location));

    EXPECT_TRUE(platform::setAutostart(kProgram, false));
    EXPECT_FALSE(std::filesystem::exists(machineWide.location));
    EXPECT_FALSE(std::filesystem::exists(perUser.location));
    EXPECT_TRUE(platform::setAutostart(kProgram, false));
}

} // namespace
