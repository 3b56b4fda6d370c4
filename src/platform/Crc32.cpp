#include "platform/Crc32.h"

#include <array>
#include <bit>
#include <cstring>

namespace zvr {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;
constexpr std::size_t kSlices = 16;
// Long runs are cut into four streams whose registers are updated side by
// side, so that their table look-ups overlap, then joined. Long streams keep
// the joins rare; short ones take most of what is left of a 32,000-byte block.
constexpr std::size_t kStreams = 4;
constexpr std::size_t kLongStream = 1024;
constexpr std::size_t kShortStream = 128;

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

// Feeding a stream's length of zero bytes is linear in the register: the
// effect of each register byte is tabulated from the effects of its single bits.
template <std::size_t StreamBytes> constexpr std::array<Table, 4> MakeSkipTables() {
    std::array<std::uint32_t, 32> bitEffect{};
    for (std::size_t bit = 0; bit < 32; ++bit) {
        std::uint32_t reg = std::uint32_t{1} << bit;
        for (std::size_t n = 0; n < StreamBytes; ++n) {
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

template <std::size_t StreamBytes> constexpr std::array<Table, 4> kSkipTables = MakeSkipTables<StreamBytes>();

// Little-endian whatever the host.
inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap64(value);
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

template <std::size_t StreamBytes> std::uint32_t SkipStream(std::uint32_t reg) {
    const auto& skip = kSkipTables<StreamBytes>;
    return skip[0][reg & 0xFF] ^ skip[1][(reg >> 8) & 0xFF] ^ skip[2][(reg >> 16) & 0xFF] ^
           skip[3][reg >> 24];
}

// The register after consecutive streams. All but the first start from zero;
// since the update is linear, the register carried over a stream is the skip
// of the one before it, xor the stream's own.
template <std::size_t StreamBytes> std::uint32_t UpdateStreams(std::uint32_t reg, const std::uint8_t* data) {
    std::array<std::uint32_t, kStreams> regs{};
    regs[0] = reg;
    for (std::size_t i = 0; i < StreamBytes; i += kSlices) {
        for (std::size_t k = 0; k < kStreams; ++k) {
            regs[k] = Step16(regs[k], data + k * StreamBytes + i);
        }
    }
    reg = regs[0];
    for (std::size_t k = 1; k < kStreams; ++k) {
        reg = SkipStream<StreamBytes>(reg) ^ regs[k];
    }
    return reg;
}

} // namespace

std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    while (size >= kStreams * kLongStream) {
        reg = UpdateStreams<kLongStream>(reg, data);
        data += kStreams * kLongStream;
        size -= kStreams * kLongStream;
    }
    while (size >= kStreams * kShortStream) {
        reg = UpdateStreams<kShortStream>(reg, data);
        data += kStreams * kShortStream;
        size -= kStreams * kShortStream;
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
