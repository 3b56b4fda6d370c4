#pragma once

#include <cstddef>
#include <cstdint>

namespace zvr {

// The CRC-32 of ISO 3309 / IEEE 802.3 (PKZIP, PNG): reflected polynomial
// EDB88320. Feeds bytes into the register; a checksum starts the register at
// FFFFFFFF and complements it at the end. Gives exactly what the byte-wise
// table rule gives, register := table[(register ^ b) & FF] ^ (register >> 8),
// only many bytes at a time.
std::uint32_t Crc32Update(std::uint32_t reg, const std::uint8_t* data, std::size_t size);

} // namespace zvr
