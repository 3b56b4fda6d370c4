#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the game keeps what the recorder reads, as the tools write it: the player profile
// (UI\PROFILE\<P>\<P>.prf) and the bike resource (RES\BIKE.RES), all values little-endian. The tools keep
// their own copy of the layout, so that a wrong offset in the recorder shows up as a failed integration test
// rather than being written and read back the same wrong way.
namespace zvr::game_layout {

// Per-type text: 128 bytes per slot, slot 0 for STUNT and any unlisted type.
constexpr std::size_t TypeTextOffset = 92;
constexpr std::size_t TypeTextSize = 128;

// Setup selector (int32) of each bike-class index.
constexpr std::size_t SetupSelectorOffset = 884;
constexpr std::size_t CtOffset = 976; // 11 int32
constexpr std::size_t BikeClassSingleOffset = 2328;
constexpr std::size_t SsOffset = 2340; // 6 singles
constexpr std::size_t BikeClassMultiOffset = 2420;
constexpr std::size_t BmcfSingleOffset = 2512;
constexpr std::size_t BmcfMultiOffset = 2712;
constexpr std::size_t BmcfSize = 63;
// Three sets of eleven int32 per bike-class index.
constexpr std::size_t ValueSetBlockOffset = 4096;
constexpr std::size_t ValueSetBlockSize = 132;

// The bike classes the game knows.
constexpr std::array<std::int32_t, 7> BikeClasses{125, 250, 400, 426, 500, 520, 600};

// The bike resource's checksummed range: from a fixed offset to an end marker.
constexpr std::int64_t BikeResRangeStart = 11'637'393;
constexpr std::array<std::uint8_t, 8> BikeResEndMarker{0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2};

// A high-score file: an 8-byte header and ten 20-byte rows (a 16-byte name, a little-endian single).
constexpr std::size_t HighScoreHeaderSize = 8;
constexpr std::size_t HighScoreRowSize = 20;
constexpr std::size_t RiderNameSize = 16;

} // namespace zvr::game_layout
