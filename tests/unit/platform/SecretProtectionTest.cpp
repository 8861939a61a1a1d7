/*
 * Checks that unprotectSecret undoes protectSecret, that the sealed form does not contain the
 * plain bytes, and that altered or foreign blobs give nullopt.
 */
#include "platform/SecretProtection.h"

#include <gtest/gtest.h>

namespace {

// The first bytes are not valid UTF-8, so handling the secret as text could change it.
const std::string kPassword = "\xc3\xdc\xc2\xeb-secret 123";

TEST(SecretProtection, SealedSecretsOpenToTheirBytesAndHideThem) {
    for (const std::string& plain : {kPassword, std::string(), std::string("a\0b", 3)}) {
        const std::string sealed = platform::protectSecret(plain);
        EXPECT_EQ(platform::unprotectSecret(sealed), plain);
        // An empty string is found at position 0 of any string, so the check would fail for the
        // empty secret.
        if (!plain.empty()) {
            EXPECT_EQ(sealed.find(plain), std::string::npos);
        }
    }
    // Sealing the same secret twice must give different blobs.
    EXPECT_NE(platform::protectSecret(kPassword), platform::protectSecret(kPassword));
}

TEST(SecretProtection, BlobsNotSealedWithThisUsersKeyDoNotOpen) {
    std::string tampered = platform::protectSecret(kPassword);
    // The last byte, which every form's check covers (a form may carry header fields that its system
    // ignores).
    tampered.back() ^= 1;
    const std::string foreign[] = {std::string(),
                                   "x",
                                   std::string(40, '\0'),
                                   std::string(200, '\x5a'),
                                   tampered,
                                   platform::protectSecret(kPassword).substr(1)};
    for (const std::string& blob : foreign)
        EXPECT_EQ(platform::unprotectSecret(blob), std::nullopt) << blob.size();
}

} // namespace
