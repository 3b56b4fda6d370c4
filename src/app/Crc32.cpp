#include "app/Crc32.h"

#include <array>

namespace zvr {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;
constexpr std::size_t kSlices = 16;

using Tables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table k gives the register change of a byte followed by k zero bytes, so
// sixteen bytes are folded in with sixteen independent look-ups.
constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t reg = i;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg & 1) != 0 ? (reg >> 1) ^ kPolynomial : reg >> 1;
        }
        tables[0][i] = reg;
    }
    for (std::size_t k = 1; k < kSlices; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

// Little-endian whatever the host; compilers make this one load.
inline std::uint32_t Load32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline std::uint32_t Fold(std::uint32_t word, std::size_t slice) {
    return kTables[slice][word & 0xFF] ^ kTables[slice - 1][(word >> 8) & 0xFF] ^
           kTables[slice - 2][(word >> 16) & 0xFF] ^ kTables[slice - 3][word >> 24];
}

} // namespace

std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    while (size >= kSlices) {
        const std::uint32_t a = Load32(data) ^ reg;
        reg =
            Fold(a, 15) ^ Fold(Load32(data + 4), 11) ^ Fold(Load32(data + 8), 7) ^ Fold(Load32(data + 12), 3);
        data += kSlices;
        size -= kSlices;
    }
    while (size-- > 0) {
        reg = kTables[0][(reg ^ *data++) & 0xFF] ^ (reg >> 8);
    }
    return reg;
}

} // namespace zvr
