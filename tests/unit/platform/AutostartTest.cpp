#include "platform/Autostart.h"

#include <gtest/gtest.h>

namespace {

const std::filesystem::path kProgram = "/opt/My Course/qvlClient";

TEST(Autostart, CommandQuotesAPathWithBlanksWholeAndAddsOneBlankAndMinimize) {
    // The path is stored in the system's own form: with backslashes on Windows.
    const std::string path = std::filesystem::path(kProgram).make_preferred().string();
    EXPECT_EQ(platform::autostartCommand(kProgram), "\"" + path + "\" Minimize");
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
    // Exactly one scope may hold the entry. Comparing the two answers as unequal fails both when
    // neither has it and when both do.
    EXPECT_NE(platform::autostartEntryExists(machineWide), platform::autostartEntryExists(perUser));
    // Twice on keeps one entry.
    ASSERT_TRUE(platform::setAutostart(kProgram, true));
    EXPECT_NE(platform::autostartEntryExists(machineWide), platform::autostartEntryExists(perUser));

    EXPECT_TRUE(platform::setAutostart(kProgram, false));
    EXPECT_FALSE(platform::autostartEntryExists(machineWide));
    EXPECT_FALSE(platform::autostartEntryExists(perUser));
    // Switching off with no entry left still counts as success.
    EXPECT_TRUE(platform::setAutostart(kProgram, false));
}

} // namespace
