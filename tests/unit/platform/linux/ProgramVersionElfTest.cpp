/*
 * Feeds altered copies of the running test program to the ELF version reader. One test changes the
 * owner name in the version note; the other truncates the file or overwrites header fields. The
 * reader must answer with the unknown version or, where the damage leaves the note readable, the
 * correct one, and never with anything else.
 */
#include "TestSystem.h"
#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr char kUnknown[] = "65535.65535.65535.65535";

std::string ownProgram() {
    return readFile(testsystem::thisProgram());
}

TEST(ProgramVersionElf, ANoteOfAnotherOwnerGivesTheUnknownVersion) {
    TempFolder folder;
    std::string renamedOwner = ownProgram();
    // The length is explicit because the literal contains NULs. It holds three 4-byte fields, name
    // size 4, descriptor size 8 and type 1, then the owner name, so offset 12 is the Q.
    const std::string note("\x04\0\0\0\x08\0\0\0\x01\0\0\0QVL\0", 16);
    const std::size_t at = renamedOwner.find(note);
    ASSERT_NE(at, std::string::npos);
    renamedOwner[at + 12] = 'X';
    writeFile(folder.file("renamed-owner"), renamedOwner);
    EXPECT_EQ(platform::programFileVersion(folder.file("renamed-owner")), kUnknown);
}

TEST(ProgramVersionElf, DamagedProgramFilesNeverMisread) {
    TempFolder folder;
    const std::string program = ownProgram();
    const std::filesystem::path path = folder.file("damaged");
    auto versionOf = [&](const std::string& bytes) {
        writeFile(path, bytes);
        return platform::programFileVersion(path);
    };
    // 63 and 64 lie on either side of a complete 64-bit ELF header, which is 64 bytes long.
    for (std::size_t length : {std::size_t{4}, std::size_t{16}, std::size_t{63}, std::size_t{64},
                               program.size() / 2, program.size() - 1}) {
        const std::string version = versionOf(program.substr(0, length));
        EXPECT_TRUE(version == kUnknown || version == QVL_EXPECTED_VERSION) << length;
    }
    // Section table offset, entry size and count (64-bit file header) set to absurd values.
    const std::pair<std::size_t, std::string> damage[] = {
        {0x28, std::string("\xF0\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8)},
        {0x3A, std::string("\x00\x00", 2)},
        {0x3C, std::string("\x00\x00", 2)},
        {0x3C, std::string("\xFF\xFF", 2)},
        {0x04, std::string("\x03", 1)},
    };
    for (const auto& [offset, bytes] : damage) {
        std::string damaged = program;
        damaged.replace(offset, bytes.size(), bytes);
        const std::string version = versionOf(damaged);
        EXPECT_TRUE(version == kUnknown || version == QVL_EXPECTED_VERSION) << offset;
    }
}

} // namespace
