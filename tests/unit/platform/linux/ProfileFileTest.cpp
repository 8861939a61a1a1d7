#include "platform/ProfileFile.h"
#include "TestSystem.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kZhangSan = "\xD5\xC5\xC8\xFD"; // 张三 in GBK

TEST(ProfileFile, ReadsKeysByTheProfileRules) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // The file mixes LF and CR LF endings, blanks around names and values, and a duplicate key.
    // The first of the duplicates wins: cuser=second must not replace the earlier cUser. Only the
    // first equals sign splits a line, so "spaced key = a = b" gives "a = b".
    writeFile(path, "; comment\n[other]\ncUser=wrong\n"
                    "[QVL_v1]\r\n  cUser  =  " +
                        kZhangSan +
                        "  \r\ncuser=second\nEmpty=\n"
                        "spaced key = a = b \n=nameless\nno equals sign\n[ qvl_v2 ]\nk=2\n");
    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"qvl_v1", "cUser", kZhangSan},
        {"QVL_V1", "CUSER", kZhangSan},
        {"qvl_v1", "Empty", ""},
        {"qvl_v1", "spaced key", "a = b"},
        {"qvl_v1", "", "nameless"},
        {"qvl_v2", "k", "2"},
        {"qvl_v1", "missing", std::nullopt},
        {"nosection", "cUser", std::nullopt},
        {"qvl_v1", "no equals sign", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(profile::readValue(path, c.section, c.key), c.value) << c.key;
    // A path that doesn't exist and a path that is a folder both read as no value rather than
    // throwing.
    EXPECT_EQ(profile::readValue(folder.file("missing.ini"), "qvl_v1", "cUser"), std::nullopt);
    EXPECT_EQ(profile::readValue(folder.path().string(), "qvl_v1", "cUser"), std::nullopt);
}

TEST(ProfileFile, CutsLongValuesWithoutSplittingACharacter) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // The edge value is 2046 + 2 = 2048 bytes, ending in one two-byte GBK character. The expected
    // result drops both of its bytes, since keeping only the lead byte 0xD6 would leave half a
    // character.
    writeFile(path,
              "[s]\nlong=" + std::string(3000, 'a') + "\nedge=" + std::string(2046, 'a') + "\xD6\xD0\n");
    EXPECT_EQ(profile::readValue(path, "s", "long"), std::string(profile::kMaxValueLength, 'a'));
    EXPECT_EQ(profile::readValue(path, "s", "edge"), std::string(2046, 'a'));
}

TEST(ProfileFile, ReadsWhatLinesABinaryOrHugeFileHolds) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // One MiB of bytes running through i * 31, with extra NULs strewn in. It contains line feeds
    // too: i = 182 gives 5642, which is 10 modulo 256. The reader therefore meets many junk lines
    // before the real section.
    std::string junk(1 << 20, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 7919) % 251 == 10 ? 0 : i * 31);
    // The 10 MiB line sits between two keys of the same section, so finding "after" proves that an
    // overlong line is passed over without losing the section.
    writeFile(path, junk + "\n[s]\nk=v\n" + std::string(10 << 20, 'x') + "\nafter=yes\n" + junk);
    EXPECT_EQ(profile::readValue(path, "s", "k"), "v");
    EXPECT_EQ(profile::readValue(path, "s", "after"), "yes");
    // /dev/zero never ends and never holds a line feed, so the reader needs a limit of its own;
    // without one this call would not return.
    EXPECT_EQ(profile::readValue("/dev/zero", "s", "k"), std::nullopt);
}

// Each case runs the same write, cUser=new in qvl_v1, against a different starting file; nullopt
// means that no file exists beforehand. A matching key has its whole line rewritten, so "  CUSER =
// old" becomes "cUser=new", while the section header keeps its spelling.
TEST(ProfileFile, WritesTheKeyAndKeepsEveryOtherLine) {
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string after;
    };
    const Case cases[] = {
        {"no file", std::nullopt, "[qvl_v1]\ncUser=new\n"},
        {"replaces the key", "[qvl_v1]\ncUser=old\nx=1\n", "[qvl_v1]\ncUser=new\nx=1\n"},
        {"any letter case", "[QVL_V1]\n  CUSER = old\n", "[QVL_V1]\ncUser=new\n"},
        {"first duplicate only", "[qvl_v1]\ncUser=a\ncUser=b\n", "[qvl_v1]\ncUser=new\ncUser=b\n"},
        {"adds to the section before its blank lines", "[a]\nk=1\n\n[qvl_v1]\ny=2\n\n[b]\ncUser=3\n",
         "[a]\nk=1\n\n[qvl_v1]\ny=2\ncUser=new\n\n[b]\ncUser=3\n"},
        {"adds to the last section", "[qvl_v1]\ny=2\n\n", "[qvl_v1]\ny=2\ncUser=new\n\n"},
        {"adds a section after a last line without newline", "; note\n[a]\nk=1",
         "; note\n[a]\nk=1\n[qvl_v1]\ncUser=new\n"},
        {"keeps CR LF lines", "[qvl_v1]\r\nx=1\r\n", "[qvl_v1]\r\nx=1\r\ncUser=new\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.file("settings.ini");
        if (c.before) writeFile(path, *c.before);
        profile::writeValue(path, "qvl_v1", "cUser", "new");
        EXPECT_EQ(readFile(path), c.after) << c.what;
        // The settings file must be the folder's only entry, so a temporary or lock file left
        // beside it fails the case.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
            << c.what;
    }
}

TEST(ProfileFile, WrittenValuesReadBack) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    profile::writeValue(path, "qvl_v1", "cUser", kZhangSan);
    profile::writeValue(path, "qvl_v1", "cRememberPassword", "1");
    // Rewriting the first key after adding a second shows that the replacement keeps the
    // neighbouring key.
    profile::writeValue(path, "qvl_v1", "cUser", "demo");
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser"), "demo");
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "cRememberPassword"), "1");

    // Through a symbolic link the file it names is rewritten and the link stays.
    const std::string link = folder.file("link.ini");
    fs::create_symlink(path, link);
    profile::writeValue(link, "qvl_v1", "cUser", kZhangSan);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser"), kZhangSan);
}

// True when `write` throws WriteError where file permissions bind.
bool refusedAsUnprivileged(const std::function<void()>& write) {
    // Root passes permission checks, so the write has to run without privileges for the refusal to
    // happen. The exception is turned into a bool inside the callback, which makes the outcome a
    // plain return value.
    return runAsUnprivileged([&] {
        try {
            write();
        } catch (const profile::WriteError&) {
            return true;
        }
        return false;
    });
}

TEST(ProfileFile, RefusedWritesThrowAndLeaveTheOldFile) {
    TempFolder folder;
    const fs::path locked = folder.path() / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "settings.ini").string();
    writeFile(path, "[qvl_v1]\ncUser=old\n");
    // The outer folder is opened to everybody so that the unprivileged user can reach the locked
    // one, whose missing write permission is what should refuse the write.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_TRUE(refusedAsUnprivileged([&] { profile::writeValue(path, "qvl_v1", "cUser", "new"); }));
    EXPECT_EQ(readFile(path), "[qvl_v1]\ncUser=old\n");
    // A refused write must not leave a temporary file behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);

    const std::string folderPath = folder.file("a-folder");
    fs::create_directory(folderPath);
    try {
        profile::writeValue(folderPath, "qvl_v1", "cUser", "new");
        ADD_FAILURE() << "a folder was written as a file";
    } catch (const profile::WriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + folderPath).c_str());
    }
    EXPECT_TRUE(fs::is_directory(folderPath));
    // A missing parent folder is an error; the writer is not expected to create it.
    EXPECT_THROW(profile::writeValue(folder.file("missing/settings.ini"), "s", "k", "v"),
                 profile::WriteError);
}

// Any user who can open the settings folder can lock it (~/.config is 0755 under the usual umask); the first
// write, on the user-interface thread, must not wait for them.
TEST(ProfileFile, ALockSomeoneHoldsOnTheFolderDoesNotHoldTheWrite) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    const int other = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    auto written =
        std::async(std::launch::async, [&] { profile::writeValue(path, "qvl_v1", "cUser", "ann"); });
    const bool done = written.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    ::close(other);
    written.get();
    EXPECT_TRUE(done) << "the write waited for the folder's lock";
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "cUser").value_or(""), "ann");
}

TEST(ProfileFile, ConcurrentWritersNeverLeaveATornFile) {
    TempFolder folder;
    const std::string path = folder.file("settings.ini");
    // Seeding key a first fixes its place at the top of the section. Whichever writer comes next,
    // a complete file then starts with "[qvl_v1]\na=", which is the prefix the reader checks.
    profile::writeValue(path, "qvl_v1", "a", "0");
    std::atomic<bool> writing = true;
    auto writer = [&](const char* key) {
        for (int i = 1; i <= 40; ++i)
            profile::writeValue(path, "qvl_v1", key, std::to_string(i) + "-" + key);
    };
    std::thread first(writer, "a");
    std::thread second(writer, "b");
    std::thread reader([&] {
        while (writing) {
            const std::string content = readFile(path);
            ASSERT_TRUE(content.starts_with("[qvl_v1]\na=") && content.ends_with("\n")) << content;
        }
    });
    first.join();
    second.join();
    // The flag is cleared only after both writers have joined, so the reader overlaps all their
    // writes; clearing it is also what lets the reader's join return.
    writing = false;
    reader.join();
    // The last write of a is "40-a". If the other thread wrote back content it had read earlier,
    // an older number would stand here.
    EXPECT_EQ(profile::readValue(path, "qvl_v1", "a").value_or("").substr(0, 2), "40");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

} // namespace
