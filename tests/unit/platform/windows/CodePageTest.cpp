#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The learners' systems are Chinese Windows: the narrow-character ("ANSI") code page is GBK. The tests run
// there too, so that a narrow call or a narrow path slipped in shows up as the wrong text.
TEST(CodePage, TheTestsRunWithTheChineseCodePage) {
    EXPECT_EQ(::GetACP(), 936u);
}

} // namespace
