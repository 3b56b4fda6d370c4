/*
 * Encodes and decodes base64 using the shared alphabet and a 256-entry reverse table built at
 * compile time. The encoder converts whole 3-byte groups, 57 input bytes to a line, and then pads
 * the final one or two bytes. The decoder shifts each 6-bit value into an accumulator and writes 3
 * bytes for every 4 alphabet characters.
 */
#include "net/Base64.h"

#include "net/Base64Alphabet.h"

#include <array>
#include <cstdint>

namespace zvr {

namespace {

// 57 bytes are 19 groups, so each line has 19 × 4 = 76 characters.
constexpr std::size_t kLineBytes = 57;
// No 6-bit value can equal 0xFF, so this marks every byte outside the alphabet.
constexpr std::uint8_t kSkip = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeReverseTable() {
    std::array<std::uint8_t, 256> table{};
    table.fill(kSkip);
    for (std::uint8_t value = 0; value < 64; ++value) {
        table[static_cast<unsigned char>(kBase64Alphabet[value])] = value;
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> kReverse = MakeReverseTable();

// Encodes count bytes (a multiple of 3) into count / 3 * 4 characters.
char* EncodeGroups(const unsigned char* in, std::size_t count, char* out) {
    for (std::size_t i = 0; i < count; i += 3) {
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        out[0] = kBase64Alphabet[group >> 18];
        out[1] = kBase64Alphabet[(group >> 12) & 63];
        out[2] = kBase64Alphabet[(group >> 6) & 63];
        out[3] = kBase64Alphabet[group & 63];
        out += 4;
    }
    return out;
}

} // namespace

std::string EncodeBase64(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) {
        return {};
    }
    // Exact output size. For n = 58 it is 4 × 20 = 80 characters plus one CR LF (2 × (57 / 57)),
    // so 82. For n = 57 it is 76, with no line end.
    std::string result(4 * ((n + 2) / 3) + 2 * ((n - 1) / kLineBytes), '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* out = result.data();
    std::size_t left = n;
    while (left >= kLineBytes) {
        out = EncodeGroups(in, kLineBytes, out);
        in += kLineBytes;
        left -= kLineBytes;
        // Input that ends exactly at a line boundary gets no trailing CR LF, which keeps the size
        // formula exact.
        if (left > 0) {
            *out++ = '\r';
            *out++ = '\n';
        }
    }
    const std::size_t whole = left - left % 3;
    out = EncodeGroups(in, whole, out);
    in += whole;
    // One leftover byte gives 8 bits in two characters. For example, 0x4D gives 19 → 'T' and (1 <<
    // 4) = 16 → 'Q', so the output is "TQ==".
    if (left % 3 == 1) {
        out[0] = kBase64Alphabet[in[0] >> 2];
        out[1] = kBase64Alphabet[(in[0] & 3) << 4];
        out[2] = '=';
        out[3] = '=';
    } else if (left % 3 == 2) {
        out[0] = kBase64Alphabet[in[0] >> 2];
        out[1] = kBase64Alphabet[((in[0] & 3) << 4) | (in[1] >> 4)];
        out[2] = kBase64Alphabet[(in[1] & 15) << 2];
        out[3] = '=';
    }
    return result;
}

std::string DecodeBase64(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    // Four characters never give more than 3 bytes, so this is an upper bound. Skipped characters
    // and padding make the result shorter, and the resize below trims it.
    std::string result(3 * ((text.size() + 3) / 4), '\0');
    char* out = result.data();
    std::uint32_t accumulator = 0;
    int wanted = 4;
    for (const char c : text) {
        const std::uint8_t value = kReverse[static_cast<unsigned char>(c)];
        if (value == kSkip) {
            continue;
        }
        accumulator = (accumulator << 6) | value;
        if (--wanted == 0) {
            out[0] = static_cast<char>(accumulator >> 16);
            out[1] = static_cast<char>(accumulator >> 8);
            out[2] = static_cast<char>(accumulator);
            out += 3;
            accumulator = 0;
            wanted = 4;
        }
    }
    // One character still wanted means three were read: 18 bits, of which the top 16 form two
    // bytes. Two wanted means 12 bits, which give one byte. A lone leftover character (three
    // wanted) gives nothing.
    if (wanted == 1) {
        out[0] = static_cast<char>(accumulator >> 10);
        out[1] = static_cast<char>(accumulator >> 2);
        out += 2;
    } else if (wanted == 2) {
        out[0] = static_cast<char>(accumulator >> 4);
        out += 1;
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

} // namespace zvr
