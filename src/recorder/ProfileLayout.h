#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the game keeps the values the race report carries: the player
// profile (UI\PROFILE\<P>\<P>.prf) and the bike resource (RES\BIKE.RES).
// All values little-endian.
namespace zvr::profile_layout {

// Per-type text: 128 bytes per slot, slot 0 for STUNT and any unlisted type.
constexpr std::size_t TypeTextOffset = 92;
constexpr std::size_t TypeTextSize = 128;

// Setup selector (int32) of each bike-class index; 3, 4 or 5 pick a value set.
constexpr std::size_t SetupSelectorOffset = 884;
constexpr std::size_t CtOffset = 976; // 11 int32
constexpr std::size_t CtCount = 11;
constexpr std::size_t BikeClassSingleOffset = 2328;
constexpr std::size_t SsOffset = 2340; // 6 singles
constexpr std::size_t SsCount = 6;
constexpr std::size_t BikeClassMultiOffset = 2420;
constexpr std::size_t BmcfSingleOffset = 2512;
constexpr std::size_t BmcfMultiOffset = 2712;
constexpr std::size_t BmcfSize = 63;
// Three sets of eleven int32 per bike-class index.
constexpr std::size_t ValueSetBlockOffset = 4096;
constexpr std::size_t ValueSetBlockSize = 132;
constexpr std::size_t ValueSetCount = 11;

// Bike classes the game knows, at their index; 426 and 520 share the
// index of 400 and 500.
constexpr std::array<std::int32_t, 7> BikeClasses{125, 250, 400, 426, 500, 520, 600};
constexpr std::array<int, 7> BikeClassIndex{0, 1, 2, 2, 3, 3, 4};

// Bike resource checksum: a range from a fixed offset to an end marker.
constexpr std::int64_t BikeResRangeStart = 11'637'393;
constexpr std::size_t BikeResSignatureOffset = 674;
constexpr std::array<std::uint8_t, 8> BikeResSignature{0x10, 0x82, 0xDC, 0xEE, 0xCA, 0x98, 0xC0, 0xA5};
constexpr std::array<std::uint8_t, 8> BikeResEndMarker{0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2};
constexpr std::size_t BikeResBlockSize = 32'000;

} // namespace zvr::profile_layout
