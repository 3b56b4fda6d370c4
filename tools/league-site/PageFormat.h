#pragma once

#include <string>

namespace zvr {

// A race time as the game shows it: the shortest text that gives back its single-precision value
// ("65.43", not 65.4300003051758).
std::string FormatRaceTime(double time);

// A moment as "2024-05-01 18:04 UTC".
std::string FormatWhen(double unixTime);

// "Hot lap", "5 laps", "10 laps" for record kinds 1, 2, 3.
std::string RaceTypeName(int raceType);

// "single-player" or "multi-player" for the report's OL value.
std::string ModeName(int online);

} // namespace zvr
