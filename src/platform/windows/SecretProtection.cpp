#include "platform/SecretProtection.h"

#include <windows.h>

#include <dpapi.h>

#include <stdexcept>

// The system's data protection keeps the key with the user's profile: a blob opens only for the user who
// sealed it, on that machine (or the user's roaming profile).
namespace platform {
namespace {

// Put before the system's blob so that this form tells itself apart from other systems' forms, and so that
// the text made of it (base64, the mark being three bytes twice) starts the same every time.
constexpr std::string_view kMark = "DPAPI1";

DATA_BLOB blobOf(std::string_view bytes) {
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Takes over a blob that the system allocated.
std::string takeBlob(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::string protectSecret(std::string_view plain) {
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw std::runtime_error("the system's data protection refused the secret");
    return std::string(kMark) + takeBlob(out);
}

std::optional<std::string> unprotectSecret(std::string_view sealed) {
    if (!sealed.starts_with(kMark)) return std::nullopt;
    DATA_BLOB in = blobOf(sealed.substr(kMark.size()));
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    return takeBlob(out);
}

} // namespace platform
