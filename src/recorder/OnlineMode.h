#pragma once

#include <cstdint>

namespace zvr {

// Multi-player games of the game talk to remote ports 2300 to 2400, so any
// TCP connection to such a port is taken as a network game being raced.
constexpr std::uint16_t MultiplayerPortLow = 2300;
constexpr std::uint16_t MultiplayerPortHigh = 2400;

// True when some row of the machine's TCP table has a remote port within
// [low, high]. A failing table read counts as no such row.
bool ScanTcpTable(std::uint16_t low, std::uint16_t high);

bool IsMultiplayerActive();

} // namespace zvr
