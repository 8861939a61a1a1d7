/*
 * Turns a setting into marked base64 text and back; both directions share one mark, which alone
 * decides whether a stored text is opened or handed back as it is.
 */
#include "app/SettingProtection.h"

#include "platform/ProfileFile.h"
#include "platform/SecretProtection.h"

#include <QByteArray>
#include <string_view>

namespace {

constexpr std::string_view kMark = "qvlp1:";

} // namespace

std::string ProtectSettingText(const std::string& plain) {
    // Left without the mark, so it also reads back as empty without the user's key.
    if (plain.empty()) return plain;
    std::string sealed;
    try {
        sealed = platform::protectSecret(plain);
    } catch (const platform::KeyFileError& error) {
        // To the learner a key that cannot be stored is a settings write that the system refused.
        throw profile::WriteError(error.path());
    }
    return std::string(kMark) + QByteArray::fromStdString(sealed).toBase64().toStdString();
}

std::string UnprotectSettingText(const std::string& stored) {
    if (!stored.starts_with(kMark)) return stored;
    // Decoding is strict: one stray character fails the whole text instead of being skipped, and
    // the value then reads as empty.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(stored.substr(kMark.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    return platform::unprotectSecret(decoded.decoded.toStdString()).value_or(std::string());
}
