/*
 * Compares the protected form of a secret with what direct calls to Windows data protection give,
 * so it is not enough that protectSecret and unprotectSecret agree with each other. One test opens
 * a sealed secret with CryptUnprotectData; the other hands unprotectSecret strings it has to turn
 * down, one of them sealed by systemBlob under a different entropy.
 */
#include "platform/SecretProtection.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <dpapi.h>

namespace {

const std::string kPassword = "\xc3\xdc\xc2\xeb-secret 123";

// What the system's data protection makes of `plain` with `entropy`: a blob that only the same entropy opens,
// as a blob of another user or machine opens with no key this user has.
std::string systemBlob(const std::string& plain, std::string entropy) {
    // The system's structure has only non-const pointers; the input is merely read, so casting
    // const away changes nothing.
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB salt{static_cast<DWORD>(entropy.size()), reinterpret_cast<BYTE*>(entropy.data())};
    DATA_BLOB out{};
    EXPECT_TRUE(CryptProtectData(&in, nullptr, entropy.empty() ? nullptr : &salt, nullptr, nullptr,
                                 CRYPTPROTECT_UI_FORBIDDEN, &out));
    std::string blob(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The system allocated the output, so it is released here, after its bytes have been copied.
    LocalFree(out.pbData);
    return blob;
}

TEST(SecretProtectionDpapi, SealedFormIsTheMarkAndTheSystemsBlobOfThePlainBytes) {
    const std::string sealed = platform::protectSecret(kPassword);
    ASSERT_TRUE(sealed.starts_with("DPAPI1"));
    // The mark is 6 characters long; the blob is all that follows it.
    DATA_BLOB in{static_cast<DWORD>(sealed.size() - 6),
                 reinterpret_cast<BYTE*>(const_cast<char*>(sealed.data() + 6))};
    DATA_BLOB out{};
    ASSERT_TRUE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.pbData), out.cbData), kPassword);
    LocalFree(out.pbData);
}

TEST(SecretProtectionDpapi, ForeignBlobsReadAsNothing) {
    std::string tampered = platform::protectSecret(kPassword);
    // Flips one bit near the end, leaving the mark and the length as they were.
    tampered[tampered.size() - 30] ^= 1;
    const struct {
        const char* what;
        std::string sealed;
    } cases[] = {
        {"another key's blob", "DPAPI1" + systemBlob(kPassword, "another user")},
        {"the system's blob without the mark", systemBlob(kPassword, "")},
        {"a changed byte", tampered},
        {"cut short", platform::protectSecret(kPassword).substr(0, 40)},
        {"the mark alone", "DPAPI1"},
        {"another system's form: nonce and box", std::string(24 + 16 + kPassword.size(), '\x5a')},
    };
    for (const auto& foreign : cases)
        EXPECT_EQ(platform::unprotectSecret(foreign.sealed), std::nullopt) << foreign.what;
}

} // namespace
