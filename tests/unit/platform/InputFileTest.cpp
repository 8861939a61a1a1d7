/*
 * Checks reading a file in pieces through InputFile, and which paths its constructor accepts.
 * openError turns the constructor's exception into a plain code that the opening test can compare.
 */
#include "platform/InputFile.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

// Gives the zero errc when opening succeeds, and io_error for a system_error that is neither of
// the two expected codes.
std::errc openError(const std::filesystem::path& path) {
    try {
        platform::InputFile file(path);
    } catch (const std::system_error& error) {
        for (std::errc code : {std::errc::no_such_file_or_directory, std::errc::invalid_argument})
            if (error.code() == code) return code;
        return std::errc::io_error;
    }
    return std::errc{};
}

TEST(InputFile, ReadsTheWholeFileInPiecesAndThenNothing) {
    TempFolder folder;
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += "line " + std::to_string(i) + "\r\n";
    // The zero byte would expose a reader that stops at a terminator, and the "\r\n" ends one that
    // translates line ends.
    content.push_back('\0');
    writeFile(folder.file("data"), content);

    platform::InputFile file(folder.file("data"));
    std::string read;
    // The content has 53891 bytes, so 69 full pieces leave a last one of 278.
    char piece[777];
    while (const std::size_t n = file.read(piece, sizeof piece)) {
        ASSERT_LE(n, sizeof piece);
        read.append(piece, n);
    }
    EXPECT_EQ(read, content);
    EXPECT_EQ(file.read(piece, sizeof piece), 0u);
}

TEST(InputFile, OpensOnlyAnExistingPlainFile) {
    TempFolder folder;
    writeFile(folder.file("empty"), "");
    EXPECT_EQ(openError(folder.file("empty")), std::errc{});
    EXPECT_EQ(openError(folder.file("missing")), std::errc::no_such_file_or_directory);
    EXPECT_EQ(openError(folder.path()), std::errc::invalid_argument);
}

} // namespace
