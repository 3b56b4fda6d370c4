/*
 * URL-encodes TUrlCodec::InputString in two passes over the text. The first pass counts the output
 * length so the result is allocated once, and the second fills it in.
 */
#include "net/UrlCodec.h"

#include <array>
#include <exception>

namespace zvr {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::array<bool, 256> MakeKeptTable() {
    std::array<bool, 256> kept{};
    for (int c = '0'; c <= '9'; ++c) {
        kept[static_cast<std::size_t>(c)] = true;
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        kept[static_cast<std::size_t>(c)] = true;
        kept[static_cast<std::size_t>(c - 'A' + 'a')] = true;
    }
    return kept;
}

constexpr std::array<bool, 256> kKept = MakeKeptTable();

std::string UrlEncode(const std::string& text) {
    std::size_t size = 0;
    for (const char c : text) {
        // Kept bytes and blanks take one character, and every other byte takes three, so "a b&"
        // needs 1+1+1+3 = 6.
        size += kKept[static_cast<unsigned char>(c)] || c == ' ' ? 1 : 3;
    }
    std::string result(size, '\0');
    char* out = result.data();
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (kKept[byte]) {
            *out++ = c;
        } else if (c == ' ') {
            *out++ = '+';
        } else {
            // '&' (0x26) becomes "%26", and byte 0xE9 becomes "%e9".
            out[0] = '%';
            out[1] = kHexDigits[byte >> 4];
            out[2] = kHexDigits[byte & 15];
            out += 3;
        }
    }
    return result;
}

} // namespace

std::string TUrlCodec::Encode() {
    try {
        return UrlEncode(InputString);
    } catch (const std::exception& error) {
        if (OnError) {
            OnError(*this, "Error during encode", error.what());
        }
        return InputString;
    }
}

} // namespace zvr
