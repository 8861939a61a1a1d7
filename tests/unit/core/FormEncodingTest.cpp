/*
 * Pins the form encoding byte for byte: which characters are escaped, how GBK text becomes escaped
 * UTF-8, and how names and values are joined.
 */
#include "core/FormEncoding.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(FormEncoding, EscapesExactlyTheServicePunctuation) {
    for (char c : std::string_view("!\"#$%&'*+/:<=>?[\\]^{|}~")) {
        // Room for three characters and the terminating zero, as in "%25" for the percent sign.
        char expected[4];
        std::snprintf(expected, sizeof expected, "%%%02X", static_cast<unsigned char>(c));
        EXPECT_EQ(form::encodeComponent(std::string(1, c)), expected) << c;
    }
    const std::string keptAsIs = "-._(),;@`azAZ09\t\r\n\x01\x7F";
    EXPECT_EQ(form::encodeComponent(keptAsIs), keptAsIs);
}

TEST(FormEncoding, SendsGbkTextAsUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xD6\xD0", "%E4%B8%AD"}, // 中
        {"a b  c", "a+b++c"},
        {"\x80", "%E2%82%AC"}, // € is one GBK byte
        {"", ""},
    };
    for (const auto& [gbkText, encoded] : cases)
        EXPECT_EQ(form::encodeComponent(gbkText), encoded);
}

TEST(FormEncoding, JoinsPairsInOrder) {
    // Separators inside a value are escaped, so they cannot be taken for the ones between pairs.
    // An empty value keeps its equals sign.
    EXPECT_EQ(form::encode({"k", "rid", "keyword"}, {"", "12", "a&b=c \xD6\xD0"}),
              "k=&rid=12&keyword=a%26b%3Dc+%E4%B8%AD");
    EXPECT_EQ(form::encode({"k"}, {"x"}), "k=x");
    EXPECT_EQ(form::encode({}, {}), "");
}

} // namespace
