/*
 * Builds a 32-bit value from four little-endian bytes, read as unsigned, signed or a single.
 */
#include "recorder/LittleEndian.h"

#include <bit>

namespace zvr {

std::uint32_t ReadUInt32(std::string_view bytes) {
    std::uint32_t value = 0;
    // Walks from byte 3 down: bytes 01 02 03 04 give 0x04030201. at() throws on fewer than four
    // bytes.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(static_cast<std::size_t>(i)));
    }
    return value;
}

std::int32_t ReadInt32(std::string_view bytes) {
    return static_cast<std::int32_t>(ReadUInt32(bytes));
}

float ReadSingle(std::string_view bytes) {
    return std::bit_cast<float>(ReadUInt32(bytes));
}

} // namespace zvr
