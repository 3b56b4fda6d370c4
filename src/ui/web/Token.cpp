/*
 * Makes a 32-hex-digit secret from four std::random_device words, and checks a given token against
 * it by length first, then by every character.
 */
#include "ui/web/Token.h"

#include <cstdint>
#include <random>

namespace zvr {

std::string MakeToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string token;
    token.reserve(32);
    // random_device yields 32 bits per call: four calls make the 128 bits.
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            token += kHex[bits & 0xF];
            bits >>= 4;
        }
    }
    return token;
}

bool TokenMatches(std::string_view expected, std::string_view given) {
    // An empty expected token matches nothing, so an unset secret admits no one.
    if (expected.empty() || expected.size() != given.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Differences accumulate with no early exit.
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    }
    return difference == 0;
}

} // namespace zvr
