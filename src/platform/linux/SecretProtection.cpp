#include "platform/SecretProtection.h"

#include "platform/FileReplacement.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>
#include <stdexcept>

// The user's key is 32 random bytes in a file only the user can read; a secret is sealed with
// libsodium's secret box (XSalsa20-Poly1305) as nonce followed by the box.
namespace platform {
namespace {

QString keyFilePath() {
    return QFile::decodeName(dataDirectory().c_str()) + "/qvlClient/secret.key";
}

std::optional<std::string> readKey() {
    QFile file(keyFilePath());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    return std::string(key.constData(), key.size());
}

// Under the folder lock of the replacement, so copies of the client that start together agree on one key. A
// file that holds no key (damaged, cut short) is replaced: what was sealed with it is lost either way.
std::string createKey() {
    const QString path = keyFilePath();
    const std::string nativePath = QFile::encodeName(path).toStdString();
    try {
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw std::runtime_error("no key folder");
        FileReplacement replacement(nativePath);
        if (auto existing = readKey()) return *existing;
        std::string key(crypto_secretbox_KEYBYTES, '\0');
        randombytes_buf(key.data(), key.size());
        replacement.setPermissions(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        replacement.write(key);
        replacement.commit();
        return key;
    } catch (const std::exception&) {
        throw KeyFileError(nativePath);
    }
}

void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

} // namespace

std::string protectSecret(std::string_view plain) {
    ensureSodium();
    std::string key = readKey().value_or(std::string());
    if (key.empty()) key = createKey();
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.data()));
    sodium_memzero(key.data(), key.size());
    return sealed;
}

std::optional<std::string> unprotectSecret(std::string_view sealed) {
    if (sodium_init() < 0 || sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    auto key = readKey();
    if (!key) return std::nullopt;
    std::string plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                        nonce + crypto_secretbox_NONCEBYTES,
                                        sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                        reinterpret_cast<const unsigned char*>(key->data()));
    sodium_memzero(key->data(), key->size());
    if (rc != 0) return std::nullopt;
    return plain;
}

} // namespace platform
