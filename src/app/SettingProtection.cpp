#include "app/SettingProtection.h"

#include "platform/ProfileFile.h"
#include "platform/SecretProtection.h"

#include <QByteArray>
#include <optional>
#include <string_view>

namespace {

// The form this version writes: the password padded before it is sealed, so that the stored text's length
// tells only a coarse band of the password's length. The earlier form sealed the bare password; it is still
// read, and goes at the next write.
constexpr std::string_view kMark = "qvlp2:";
constexpr std::string_view kUnpaddedMark = "qvlp1:";
constexpr std::size_t kPaddingBlock = 64;

// The bytes, one 0x80 and zeros up to the next whole block (ISO/IEC 7816-4 padding).
std::string padded(const std::string& plain) {
    std::string out = plain;
    out += '\x80';
    out.resize((out.size() + kPaddingBlock - 1) / kPaddingBlock * kPaddingBlock, '\0');
    return out;
}

std::optional<std::string> unpadded(std::string bytes) {
    const std::size_t end = bytes.find_last_not_of('\0');
    if (end == std::string::npos || bytes[end] != '\x80') return std::nullopt;
    bytes.resize(end);
    return bytes;
}

std::string unsealed(std::string_view text) {
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    return platform::unprotectSecret(decoded.decoded.toStdString()).value_or(std::string());
}

} // namespace

std::string ProtectSettingText(const std::string& plain) {
    if (plain.empty()) return plain;
    std::string sealed;
    try {
        sealed = platform::protectSecret(padded(plain));
    } catch (const platform::KeyFileError& error) {
        // To the learner a key that cannot be stored is a settings write that the system refused.
        throw profile::WriteError(error.path());
    }
    return std::string(kMark) + QByteArray::fromStdString(sealed).toBase64().toStdString();
}

std::string UnprotectSettingText(const std::string& stored) {
    const std::string_view text = stored;
    if (text.starts_with(kUnpaddedMark)) return unsealed(text.substr(kUnpaddedMark.size()));
    if (!text.starts_with(kMark)) return stored;
    const std::string bytes = unsealed(text.substr(kMark.size()));
    return bytes.empty() ? bytes : unpadded(bytes).value_or(std::string());
}
