#pragma once

#include <string>

namespace zvr {

// A member's password as the site keeps it: PBKDF2-HMAC-SHA256 over the password's bytes (the ANSI text
// the recorder sends) with a random 16-byte salt, never the password itself.
struct PasswordHash {
    static constexpr int DefaultIterations = 100'000;

    std::string Salt;
    std::string Hash; // 32 bytes
    int Iterations = DefaultIterations;
};

PasswordHash HashPassword(const std::string& password, int iterations = PasswordHash::DefaultIterations);

// Compares in constant time.
bool VerifyPassword(const std::string& password, const PasswordHash& stored);

} // namespace zvr
