#include "app/SettingProtection.h"

#include "platform/SecretProtection.h"

#include <QByteArray>
#include <string_view>

namespace {

constexpr std::string_view kMark = "qvlp1:";

} // namespace

std::string ProtectSettingText(const std::string& plain) {
    if (plain.empty()) return plain;
    const std::string sealed = platform::protectSecret(plain);
    return std::string(kMark) + QByteArray::fromStdString(sealed).toBase64().toStdString();
}

std::string UnprotectSettingText(const std::string& stored) {
    if (!stored.starts_with(kMark)) return stored;
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(stored.substr(kMark.size())), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return {};
    return platform::unprotectSecret(decoded.decoded.toStdString()).value_or(std::string());
}
