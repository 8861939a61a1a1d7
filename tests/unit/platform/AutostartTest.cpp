#include "platform/Autostart.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kProgram = "/opt/My Course/qvlClient";

TEST(Autostart, CommandQuotesAPathWithBlanksWholeAndAddsOneBlankAndMinimize) {
#ifdef _WIN32
    // In the system's own form, whatever slashes the program was named with.
    EXPECT_EQ(platform::autostartCommand(kProgram), "\"\\opt\\My Course\\qvlClient\" Minimize");
#else
    EXPECT_EQ(platform::autostartCommand(kProgram), "\"/opt/My Course/qvlClient\" Minimize");
#endif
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
    EXPECT_NE(platform::autostartEntryExists(machineWide), platform::autostartEntryExists(perUser));
    // Twice on keeps one entry.
    ASSERT_TRUE(platform::setAutostart(kProgram, true));
    EXPECT_NE(platform::autostartEntryExists(machineWide), platform::autostartEntryExists(perUser));

    EXPECT_TRUE(platform::setAutostart(kProgram, false));
    EXPECT_FALSE(platform::autostartEntryExists(machineWide));
    EXPECT_FALSE(platform::autostartEntryExists(perUser));
    EXPECT_TRUE(platform::setAutostart(kProgram, false));
}

} // namespace
