/*
 * Hashes and checks passwords and makes random hex text with libsodium; a hash string carries its
 * own salt and cost limits, so checking needs nothing else stored.
 */
#include "Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace demo::secrets {

std::string hashPassword(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                          crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool passwordMatches(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string randomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    // sodium_bin2hex also writes a closing zero, which needs one more character and is dropped
    // afterwards; 16 bytes give 32 characters.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), random.data(), random.size());
    hex.pop_back();
    return hex;
}

} // namespace demo::secrets
