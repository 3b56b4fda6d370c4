/*
 * Makes and checks salted PBKDF2-HMAC-SHA256 password hashes with OpenSSL. HashPassword draws a
 * random salt and derives the hash. VerifyPassword derives the hash again with the stored salt and
 * count, then compares the two.
 */
#include "league-site/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace zvr {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string Derive(const std::string& password, const std::string& salt, int iterations) {
    // The output is always exactly kHashBytes long; the password's bytes go in as they are, with
    // no text conversion.
    std::string hash(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes,
                          reinterpret_cast<unsigned char*>(hash.data())) != 1) {
        // OpenSSL reports failure with any return value other than 1.
        throw std::runtime_error("Password hashing failed");
    }
    return hash;
}

} // namespace

PasswordHash HashPassword(const std::string& password, int iterations) {
    PasswordHash stored;
    stored.Iterations = iterations;
    stored.Salt.resize(kSaltBytes);
    // A failed draw throws, so no hash is ever made with an unfilled salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(stored.Salt.data()), kSaltBytes) != 1) {
        throw std::runtime_error("No random bytes for a password salt");
    }
    stored.Hash = Derive(password, stored.Salt, iterations);
    return stored;
}

bool VerifyPassword(const std::string& password, const PasswordHash& stored) {
    // A stored record whose iteration count is not positive, or whose hash is not 32 bytes, fails
    // outright. This also means the comparison below always works on two buffers of equal length.
    if (stored.Iterations < 1 || stored.Hash.size() != static_cast<std::size_t>(kHashBytes)) {
        return false;
    }
    const std::string hash = Derive(password, stored.Salt, stored.Iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(hash.data(), stored.Hash.data(), hash.size()) == 0;
}

} // namespace zvr
