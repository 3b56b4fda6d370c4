#pragma once

#include <cstdint>
#include <string_view>

namespace zvr {

// The game's files are little-endian whatever the host is. Each reads the
// first four bytes of `bytes`, which must hold them.
std::uint32_t ReadUInt32(std::string_view bytes);
std::int32_t ReadInt32(std::string_view bytes);
float ReadSingle(std::string_view bytes);

} // namespace zvr
