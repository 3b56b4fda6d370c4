#include "app/Crc32.h"

#include <array>

namespace zvr {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;
constexpr std::size_t kSlices = 16;
// Long runs are cut into three streams of this many bytes, whose registers
// are updated side by side so that their table look-ups overlap, then joined.
constexpr std::size_t kStreams = 3;
constexpr std::size_t kStreamBytes = 1024;

using Table = std::array<std::uint32_t, 256>;

constexpr Table MakeByteTable() {
    Table table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t reg = i;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg & 1) != 0 ? (reg >> 1) ^ kPolynomial : reg >> 1;
        }
        table[i] = reg;
    }
    return table;
}

// Table k gives the register change of a byte followed by k zero bytes, so
// sixteen bytes are folded in with sixteen independent look-ups.
constexpr std::array<Table, kSlices> MakeSliceTables() {
    std::array<Table, kSlices> tables{};
    tables[0] = MakeByteTable();
    for (std::size_t k = 1; k < kSlices; ++k) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
        }
    }
    return tables;
}

constexpr std::array<Table, kSlices> kTables = MakeSliceTables();

// Feeding kStreamBytes zero bytes is linear in the register: the effect of
// each register byte is tabulated from the effects of its single bits.
constexpr std::array<Table, 4> MakeSkipTables() {
    std::array<std::uint32_t, 32> bitEffect{};
    for (std::size_t bit = 0; bit < 32; ++bit) {
        std::uint32_t reg = std::uint32_t{1} << bit;
        for (std::size_t n = 0; n < kStreamBytes; ++n) {
            reg = kTables[0][reg & 0xFF] ^ (reg >> 8);
        }
        bitEffect[bit] = reg;
    }
    std::array<Table, 4> tables{};
    for (std::size_t part = 0; part < 4; ++part) {
        for (std::size_t value = 0; value < 256; ++value) {
            std::uint32_t effect = 0;
            for (std::size_t bit = 0; bit < 8; ++bit) {
                if (((value >> bit) & 1) != 0) {
                    effect ^= bitEffect[part * 8 + bit];
                }
            }
            tables[part][value] = effect;
        }
    }
    return tables;
}

constexpr std::array<Table, 4> kSkipTables = MakeSkipTables();

// Little-endian whatever the host; compilers make this one load.
inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

inline std::uint32_t Step16(std::uint32_t reg, const std::uint8_t* p) {
    const std::uint64_t a = Load64(p) ^ reg;
    const std::uint64_t b = Load64(p + 8);
    const auto& t = kTables;
    return t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][(a >> 24) & 0xFF] ^
           t[11][(a >> 32) & 0xFF] ^ t[10][(a >> 40) & 0xFF] ^ t[9][(a >> 48) & 0xFF] ^ t[8][a >> 56] ^
           t[7][b & 0xFF] ^ t[6][(b >> 8) & 0xFF] ^ t[5][(b >> 16) & 0xFF] ^ t[4][(b >> 24) & 0xFF] ^
           t[3][(b >> 32) & 0xFF] ^ t[2][(b >> 40) & 0xFF] ^ t[1][(b >> 48) & 0xFF] ^ t[0][b >> 56];
}

inline std::uint32_t SkipStream(std::uint32_t reg) {
    return kSkipTables[0][reg & 0xFF] ^ kSkipTables[1][(reg >> 8) & 0xFF] ^
           kSkipTables[2][(reg >> 16) & 0xFF] ^ kSkipTables[3][reg >> 24];
}

// The register after three consecutive streams. The second and third start
// from zero; since the update is linear, the register carried over a stream
// is the skip of the one before it, xor the stream's own.
std::uint32_t UpdateStreams(std::uint32_t reg, const std::uint8_t* data) {
    const std::uint8_t* second = data + kStreamBytes;
    const std::uint8_t* third = second + kStreamBytes;
    std::uint32_t reg1 = 0;
    std::uint32_t reg2 = 0;
    for (std::size_t i = 0; i < kStreamBytes; i += kSlices) {
        reg = Step16(reg, data + i);
        reg1 = Step16(reg1, second + i);
        reg2 = Step16(reg2, third + i);
    }
    return SkipStream(SkipStream(reg) ^ reg1) ^ reg2;
}

} // namespace

std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    while (size >= kStreams * kStreamBytes) {
        reg = UpdateStreams(reg, data);
        data += kStreams * kStreamBytes;
        size -= kStreams * kStreamBytes;
    }
    while (size >= kSlices) {
        reg = Step16(reg, data);
        data += kSlices;
        size -= kSlices;
    }
    while (size-- > 0) {
        reg = kTables[0][(reg ^ *data++) & 0xFF] ^ (reg >> 8);
    }
    return reg;
}

} // namespace zvr
