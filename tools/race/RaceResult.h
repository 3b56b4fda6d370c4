#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// A finished race, as zvr-race is told about it.
struct RaceOptions {
    std::string Track; // the track's file stem (its .ENV name without extension), any letter case
    std::string Type;  // track type folder: NATIONAL, SX, ENDURO, TAG, BAJA or QUARRIES, any letter case
    std::string Rider; // the profile name the game writes into its rows (ANSI, at most 16 characters)
    float Time = 0;    // the race's time, in the game's unit (seconds)
    int Laps = 1;      // 1 hot lap, 5 or 10 laps
    // The fastest lap of a 5- or 10-lap race: the game then updates the hot lap table as well.
    std::optional<float> BestLap;
};

// One high-score file the race left.
struct RaceFile {
    std::string Path; // program path: GameDir\TERAFORM\<type>\<stem>.hs<kind>
    int Kind = 0;     // 1, 2 or 3
    int Row = -1;     // the rider's row in it, -1 when the time did not make the table
};

// The record kind of a race length: 1 lap gives 1, 5 laps 2, 10 laps 3; anything else throws
// std::invalid_argument.
int RecordKindOfLaps(int laps);

// Does what the game does at the end of a race: finds the game through the prefix's registry, and writes
// the track's high-score table for the race length with the rider's row in its place (into the existing
// table when there is one, else into the game's default table). The track's .ENV file must be installed in
// its type folder; the high-score file takes the letter case of its name. Returns the files written, the
// race's own first. Failures (no game, no such track, bad values) raise std::runtime_error or
// std::invalid_argument.
std::vector<RaceFile> RecordRace(const std::filesystem::path& prefix, const RaceOptions& race);

} // namespace zvr
